/*
 * Lets the user pick the wallpaper size and the command for setting it, editing the application's
 * settings directly. The fields are filled from the settings first and connected afterwards, so
 * only a change made in the open dialog is written back. The buttons just set the dialog's result,
 * which tells the caller whether to go on.
 */
#include "ui/dialogs/wallpapersizedialog.h"

#include "core/operations/wallpaper.h"
#include "core/settings/settings.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

WallpaperSizeDialog::WallpaperSizeDialog(QSize screen, QWidget *calendar)
    : QDialog(calendar)
    , m_calendar(calendar)
{
    PlaceOnFirstShow(this, m_calendar);
    setObjectName(QStringLiteral("frmWPSize"));
    setWindowTitle(tr("Select Wallpaper Size"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_cbSize = new QComboBox(this);
    m_cbSize->setObjectName(QStringLiteral("cbSize"));
    m_cbSize->addItems(WallpaperSizeChoices(screen));
    // The stored index may not fit this screen's list. With 6 entries, a stored 9 selects row 5,
    // the last, and a stored -1 selects row 0.
    const int wpRes = AppSettings().actions.wallpaperSizeIndex;
    m_cbSize->setCurrentIndex(wpRes >= m_cbSize->count() ? m_cbSize->count() - 1
                                                         : std::max(0, wpRes));

    m_command = new QLineEdit(AppSettings().actions.wallpaperCommand, this);
    m_command->setObjectName(QStringLiteral("txtCommand"));
    m_command->setPlaceholderText(tr("for desktops Tellaro does not know, e.g. setbg %f"));
    m_command->setToolTip(tr("A program and its arguments; %f stands for the picture. "
                             "No shell runs it."));

    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *form = new QFormLayout;
    form->addRow(tr("Size:"), m_cbSize);
    form->addRow(tr("Wallpaper command:"), m_command);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Connected after the preset above, so an index clamped for this screen does not replace the
    // stored one merely by opening the dialog. An index of -1, meaning no selection, is not
    // stored.
    connect(m_cbSize, &QComboBox::currentIndexChanged, this, [](int index) {
        if (index >= 0)
            AppSettings().actions.wallpaperSizeIndex = index;
    });
    // The setting gets the trimmed text while the field keeps what was typed, so a field of spaces
    // counts as no command.
    connect(m_command, &QLineEdit::textChanged, this,
            [](const QString &text) { AppSettings().actions.wallpaperCommand = text.trimmed(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Activation changes arrive on losing the focus as well, hence the second test. The sound plays
// each time the window becomes active, not just on opening.
void WallpaperSizeDialog::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        PlaySound(Sound::WindowOpen);
}

} // namespace tellaro
