#pragma once

#include "core/platform/fileerror.h"

#include <QString>

namespace tellaro {

// The FTP password as it is stored in the settings and in calendar profiles.
// It is kept in the desktop's keyring where one runs, the stored value being
// only a reference ("kr1:" + the keyring entry's name); elsewhere the value is
// the password protected by SecretBox. Each place that stores a password (the
// settings, each calendar's profile) is a slot of its own.

// The slot of the settings, and of the profile of calendar `name` in dataDir.
QString SettingsPasswordSlot();
QString ProfilePasswordSlot(const QString &dataDir, const QString &name);

// The plain password of a stored value: a keyring reference is looked up, the
// protected form is opened, the older scrambled form is unscrambled, and
// anything else is the plain password itself. A value that cannot be opened
// gives an empty password, is reported by PasswordReadProblem(slot) and is
// kept: PasswordToStored() for the slot writes it back unchanged as long as
// the password was not set anew, so it is never silently replaced.
QString PasswordFromStored(const QString &stored, const QString &slot = SettingsPasswordSlot());

// Why the password last read for slot could not be read, in words; empty when
// it was read (or nothing was stored).
QString PasswordReadProblem(const QString &slot = SettingsPasswordSlot());

// Why the FTP password in use for the calendar named calendarName in dataDir
// could not be read: its profile's problem, else the settings' (a profile
// without a password inherits the settings' one); empty when nothing failed.
QString CalendarPasswordReadProblem(const QString &dataDir, const QString &calendarName);

// The stored form of a plain password: empty stays empty (and the slot's
// keyring entry is deleted), the password last read or stored for the slot
// keeps its stored form without asking the keyring again, anything else goes
// to the keyring, or, when no keyring takes it, is protected. False (and *error) when it cannot be
// protected; the caller must then not write the value at all, so the password
// never reaches a file.
bool PasswordToStored(const QString &plain, QString *stored, FileError *error = nullptr,
                      const QString &slot = SettingsPasswordSlot());

// Deletes the keyring entry a stored value refers to (a place that stored a
// password goes away); true when there is none. False with *error when the
// keyring refuses.
bool ForgetStoredPassword(const QString &stored, const QString &slot, FileError *error = nullptr);

// The desktop's keyring is asked at most once per session (see Keyring);
// a password stored while it declines goes to the protected file instead,
// and this says so once: the first call after that gives the sentence, later
// calls give an empty text.
QString TakePasswordStorageNotice();

// While one lives (the program is closing), a password is stored without
// asking the user anything: the keyring is used only when it answered
// earlier in this session, the protected file otherwise. Nothing waits for
// a question no one may be there to answer.
class PasswordQuestionsHeld
{
public:
    PasswordQuestionsHeld();
    ~PasswordQuestionsHeld();
    PasswordQuestionsHeld(const PasswordQuestionsHeld &) = delete;
    PasswordQuestionsHeld &operator=(const PasswordQuestionsHeld &) = delete;
};

// The older scrambled form, still read so values written by older versions
// keep working. Scramble exists so such values can be produced for checks.
QString ScramblePassword(const QString &plain);
// The password inside a scrambled text, or the text unchanged when it is not one.
QString UnscramblePassword(const QString &stored);

} // namespace tellaro
