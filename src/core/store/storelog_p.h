/*
 * Declares the logging category through which store code reports its warnings.
 */
#pragma once

#include <QLoggingCategory>

namespace tellaro {
Q_DECLARE_LOGGING_CATEGORY(lcStore)
}
