/*
 * Defines the lcCommon logging category, addressed in log rules as tellaro.common.
 */
#include "core/platform/commonlog.h"

namespace tellaro {
Q_LOGGING_CATEGORY(lcCommon, "tellaro.common")
}
