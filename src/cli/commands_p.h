#pragma once

#include "cli/cli.h"

namespace tellaro::cli {

// One function per command group, each in its own source file.
int RunSettings(Context &ctx);
int RunNotes(Context &ctx);       // cmd_data.cpp
int RunSched(Context &ctx);       // cmd_data.cpp
int RunKinds(Context &ctx);       // cmd_data.cpp
int RunPurge(Context &ctx);       // cmd_data.cpp
int RunHolidays(Context &ctx);    // cmd_holidays.cpp
int RunUpload(Context &ctx);      // cmd_upload.cpp
int RunExportHtml(Context &ctx);  // cmd_exporthtml.cpp
int RunExportIcs(Context &ctx);   // cmd_ical.cpp
int RunImportIcs(Context &ctx);   // cmd_ical.cpp
int RunFind(Context &ctx);        // cmd_find.cpp
int RunDateAdd(Context &ctx);     // cmd_find.cpp
int RunPaste(Context &ctx);       // cmd_transfer.cpp
int RunDeleteDay(Context &ctx);   // cmd_transfer.cpp
int RunDropFiles(Context &ctx);   // cmd_transfer.cpp
int RunDuplicate(Context &ctx);   // cmd_duplicate.cpp
int RunRangeDelete(Context &ctx); // cmd_duplicate.cpp
int RunExportTld(Context &ctx);   // cmd_exchange.cpp
int RunImportTld(Context &ctx);   // cmd_exchange.cpp
int RunWallpaper(Context &ctx);   // cmd_wallpaper.cpp
int RunPrint(Context &ctx);       // cmd_print.cpp
int RunSync(Context &ctx);        // cmd_sync.cpp
int RunUndo(Context &ctx);        // cmd_undo.cpp
int RunRedo(Context &ctx);        // cmd_undo.cpp
int RunHistory(Context &ctx);     // cmd_undo.cpp

// One line from standard input, read without echo on a terminal after the
// prompt on standard error (cmd_settings.cpp).
QString ReadPassword(Context &ctx, const QString &prompt);

} // namespace tellaro::cli
