#include "ui/editors/statuslabelsdialog.h"

#include "core/settings/settings.h"
#include "core/settings/settingsnotifier.h"
#include "ui/editors/statuslabelmenu.h"
#include "ui/widgets/bevel.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/colours.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace tellaro {

Q_LOGGING_CATEGORY(lcLabel, "tellaro.editors.labels")

namespace {

enum Box { ForeBox = 0, BoldBox = 1, ItalicBox = 2, BackBox = 3 };

QColor buttonFace()
{
    return ResolveSystemColour(15);
}

} // namespace

// Combo1: an editable list that commits a typed name before it drops down.
class LabelNameBox : public QComboBox
{
public:
    explicit LabelNameBox(StatusLabelsDialog *window)
        : QComboBox(window)
        , m_window(window)
    {}
    void showPopup() override
    {
        m_window->commitTypedName(true);
        QComboBox::showPopup();
    }

private:
    StatusLabelsDialog *m_window;
};

StatusLabelsDialog::StatusLabelsDialog(QWidget *calendarWindow)
    : QDialog(calendarWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                  (AppSettings().display.windowsOnTop ? Qt::WindowStaysOnTopHint
                                                                      : Qt::WindowFlags()))
    , m_calendarWindow(calendarWindow)
{
    setObjectName(QStringLiteral("frmLabel"));
    setWindowTitle(tr("Status Labels"));
    setMouseTracking(true);
    m_saved = StatusLabels(AppSettings());
    buildControls();
    setFixedSize(330, 232);
    showLabel(0);
}

StatusLabelsDialog::~StatusLabelsDialog() = default;

void StatusLabelsDialog::buildControls()
{
    const char *captionTexts[5] = {QT_TR_NOOP("Label"), QT_TR_NOOP("Font"), QT_TR_NOOP("Size"),
                                   QT_TR_NOOP("Color"), QT_TR_NOOP("Back")};
    const QPoint captionAt[5] = {{18, 20}, {18, 54}, {232, 54}, {18, 90}, {124, 90}};
    for (int i = 0; i < 5; ++i) {
        m_captions[i] = new QLabel(tr(captionTexts[i]), this);
        m_captions[i]->setObjectName(QStringLiteral("Label3_%1").arg(i));
        m_captions[i]->move(captionAt[i]);
        m_captions[i]->adjustSize();
        m_captions[i]->installEventFilter(this);
    }

    m_names = new LabelNameBox(this);
    m_names->setObjectName(QStringLiteral("Combo1"));
    m_names->setEditable(true);
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->setCompleter(nullptr);
    for (const StatusLabel &l : m_saved)
        m_names->addItem(l.name);
    m_names->setGeometry(72, 16, 240, 24);
    m_names->installEventFilter(this);
    m_names->lineEdit()->installEventFilter(this);
    connect(m_names->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_typed = text;
        m_typing = true;
    });
    connect(m_names, &QComboBox::activated, this, &StatusLabelsDialog::labelChosen);

    m_fonts = new QComboBox(this);
    m_fonts->setObjectName(QStringLiteral("Combo2"));
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    m_fonts->addItems(families);
    m_fonts->setGeometry(72, 50, 150, 24);
    m_fonts->installEventFilter(this);
    connect(m_fonts, &QComboBox::activated, this, &StatusLabelsDialog::fontChosen);

    m_sizes = new QComboBox(this);
    m_sizes->setObjectName(QStringLiteral("Combo3"));
    for (int size = 6; size <= 24; size += 2)
        m_sizes->addItem(QString::number(size));
    m_sizes->setGeometry(262, 50, 50, 24);
    m_sizes->installEventFilter(this);
    connect(m_sizes, &QComboBox::activated, this, &StatusLabelsDialog::sizeChosen);

    const QRect boxAt[4] = {
        {72, 88, 40, 20}, {226, 88, 20, 20}, {254, 88, 20, 20}, {160, 88, 40, 20}};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QLabel(this);
        b->setObjectName(QStringLiteral("Label2_%1").arg(i));
        b->setGeometry(boxAt[i]);
        b->setAlignment(Qt::AlignCenter);
        b->setAutoFillBackground(true);
        b->setMouseTracking(true);
        b->installEventFilter(this);
        m_boxes[i] = b;
    }
    QFont bold = m_boxes[BoldBox]->font();
    bold.setBold(true);
    m_boxes[BoldBox]->setFont(bold);
    m_boxes[BoldBox]->setText(QStringLiteral("B"));
    QFont italic = m_boxes[ItalicBox]->font();
    italic.setItalic(true);
    m_boxes[ItalicBox]->setFont(italic);
    m_boxes[ItalicBox]->setText(QStringLiteral("I"));

    m_preview = new QLabel(tr("AaBbCcXxYyZz"), this);
    m_preview->setObjectName(QStringLiteral("Label1"));
    m_preview->setGeometry(18, 122, 294, 58);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setAutoFillBackground(true);
    m_preview->setMouseTracking(true);
    m_preview->installEventFilter(this);

    m_ok = new QPushButton(tr("&OK"), this);
    m_ok->setObjectName(QStringLiteral("Command1_0"));
    m_ok->setGeometry(142, 196, 80, 26);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Command1_1"));
    m_cancel->setGeometry(232, 196, 80, 26);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool StatusLabelsDialog::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::Show:
        PlaceWindow(this, m_calendarWindow ? m_calendarWindow.data() : this);
        break;
    case QEvent::WindowActivate:
        // Once: the colour chooser returning must not move the window back to label 0.
        if (!m_activated)
            firstActivation();
        break;
    case QEvent::MouseMove:
        SetStatusText(QString());
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

void StatusLabelsDialog::firstActivation()
{
    m_activated = true;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, buttonFace());
    setPalette(pal);
    PlaySound(Sound::WindowOpen);
    m_names->setCurrentIndex(0);
    labelChosen(0);
    update();
}

void StatusLabelsDialog::selectLabel(int index)
{
    if (index < 0 || index >= StatusLabelCount)
        return;
    m_names->setCurrentIndex(index);
    labelChosen(index);
}

QString StatusLabelsDialog::shownName() const
{
    return m_names->currentText();
}

void StatusLabelsDialog::labelChosen(int index)
{
    commitTypedName(false);
    if (index != m_edited)
        showLabel(index);
}

void StatusLabelsDialog::commitTypedName(bool reselect)
{
    if (!m_typing)
        return;
    m_typing = false;
    if (m_edited < 0 || m_typed == m_names->itemText(m_edited))
        return;
    m_names->setItemText(m_edited, m_typed);
    AppSettings().statusLabels[m_edited].name = m_typed;
    m_work.name = m_typed;
    if (reselect)
        m_names->setCurrentIndex(m_edited);
}

void StatusLabelsDialog::showLabel(int index)
{
    if (index < 0 || index >= StatusLabelCount)
        return;
    m_edited = index;
    m_work = StatusLabelOf(AppSettings(), index);
    // A font that is not installed is still shown by its name (the preview
    // draws with the system's stand-in); a size not in the list leaves no
    // selection.
    m_fonts->setCurrentIndex(fontIndex(m_work.fontName));
    m_sizes->setCurrentIndex(m_sizes->findText(QString::number(m_work.size)));
    updatePreview();
}

int StatusLabelsDialog::fontIndex(const QString &name)
{
    int index = m_fonts->findText(name, Qt::MatchFixedString);
    if (index >= 0 || name.isEmpty())
        return index;
    index = 0;
    while (index < m_fonts->count() &&
           m_fonts->itemText(index).compare(name, Qt::CaseInsensitive) < 0)
        ++index;
    m_fonts->insertItem(index, name);
    return index;
}

void StatusLabelsDialog::updatePreview()
{
    QFont f(m_work.fontName);
    f.setPointSize(m_work.size > 0 ? m_work.size : 12);
    f.setBold(m_work.bold);
    f.setItalic(m_work.italic);
    f.setUnderline(m_work.underline);
    m_preview->setFont(f);
    const QColor fore = ResolveColour(m_work.foreColour);
    const QColor back = ResolveColour(m_work.backColour);
    QPalette pp = m_preview->palette();
    pp.setColor(QPalette::WindowText, fore);
    pp.setColor(QPalette::Window, back);
    m_preview->setPalette(pp);
    for (int i : {int(ForeBox), int(BackBox)}) {
        QPalette bp = m_boxes[i]->palette();
        bp.setColor(QPalette::Window, i == ForeBox ? fore : back);
        m_boxes[i]->setPalette(bp);
    }
    update();
}

void StatusLabelsDialog::fontChosen(int index)
{
    const QString name = m_fonts->itemText(index);
    if (index < 0 || name == m_work.fontName)
        return;
    AppSettings().statusLabels[m_edited].fontName = name;
    m_work.fontName = name;
    updatePreview();
}

void StatusLabelsDialog::sizeChosen(int index)
{
    const int size = m_sizes->itemText(index).toInt();
    if (index < 0 || size == m_work.size)
        return;
    AppSettings().statusLabels[m_edited].size = qint16(size);
    m_work.size = size;
    updatePreview();
}

void StatusLabelsDialog::chooseColour(bool back)
{
    Settings &s = AppSettings();
    Colour colour = back ? m_work.backColour : m_work.foreColour;
    const Colour before = colour;
    // A cancelled chooser changes nothing.
    if (ChooseColour(this, &colour, &s.customColours) && colour != before) {
        if (back) {
            s.statusLabels[m_edited].background = colour;
            m_work.backColour = colour;
        } else {
            s.statusLabels[m_edited].colour = colour;
            m_work.foreColour = colour;
        }
        updatePreview();
    }
}

void StatusLabelsDialog::toggle(bool bold)
{
    Settings &s = AppSettings();
    if (bold) {
        m_work.bold = !m_work.bold;
        s.statusLabels[m_edited].bold = m_work.bold;
    } else {
        m_work.italic = !m_work.italic;
        s.statusLabels[m_edited].italic = m_work.italic;
    }
    updatePreview();
}

void StatusLabelsDialog::done(int result)
{
    Settings &s = AppSettings();
    if (result == QDialog::Accepted) {
        commitTypedName(false);
        for (int i = 0; i < StatusLabelCount; ++i)
            s.statusLabels[i].name = m_names->itemText(i);
    } else {
        SetStatusLabels(s, m_saved);
    }
    // OK keeps new names and styles, Cancel restores them: menus and grid follow either way.
    SettingsNotifier::instance()->announce({QStringLiteral("Status Labels")});
    SetStatusText(QString());
    QDialog::done(result);
}

void StatusLabelsDialog::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    DrawBevel(p, QRect(8, 8, width() - 16, 180), 1, BevelStyle::Raised, 1);
    for (int i : {int(ForeBox), int(BackBox)})
        DrawBevel(p, m_boxes[i]->geometry(), 1,
                  m_pressedBox == i ? BevelStyle::Sunken : BevelStyle::Raised, 1);
    DrawBevel(p, m_boxes[BoldBox]->geometry(), 1,
              m_work.bold ? BevelStyle::Sunken : BevelStyle::Raised, 1);
    DrawBevel(p, m_boxes[ItalicBox]->geometry(), 1,
              m_work.italic ? BevelStyle::Sunken : BevelStyle::Raised, 1);
}

void StatusLabelsDialog::statusHelp(QObject *watched)
{
    const QString name = shownName();
    auto select = [&name](const QString &what) -> QString {
        return tr("Select ") + what + tr(" for notes marked as ") + name;
    };
    if (watched == m_captions[0] || watched == m_names || watched == m_names->lineEdit())
        SetStatusText(tr("Type here to change the name of this status label"));
    else if (watched == m_captions[1] || watched == m_fonts)
        SetStatusText(select(tr("font")));
    else if (watched == m_captions[2])
        SetStatusText(select(tr("font size")));
    else if (watched == m_captions[3])
        SetStatusText(select(tr("text color")));
    else if (watched == m_captions[4])
        SetStatusText(select(tr("background color")));
    else if (watched == m_boxes[ForeBox])
        SetStatusText(tr("Set color for ") + name);
    else if (watched == m_boxes[BoldBox])
        SetStatusText(tr("Set ") + name + tr(" font to ") +
                      (m_work.bold ? tr("regular") : tr("bold")));
    else if (watched == m_boxes[ItalicBox])
        SetStatusText(tr("Set ") + name + tr(" font to ") +
                      (m_work.italic ? tr("regular") : tr("italic")));
    else if (watched == m_boxes[BackBox] || watched == m_preview)
        SetStatusText(QString());
}

bool StatusLabelsDialog::eventFilter(QObject *watched, QEvent *e)
{
    const bool nameBox = watched == m_names || watched == m_names->lineEdit();
    switch (e->type()) {
    case QEvent::Enter:
        statusHelp(watched);
        break;
    case QEvent::MouseMove:
        if (watched == m_preview || watched == m_boxes[BackBox])
            SetStatusText(QString());
        break;
    case QEvent::FocusIn:
        if (nameBox || watched == m_fonts)
            statusHelp(watched);
        break;
    case QEvent::FocusOut:
        if (nameBox) {
            commitTypedName(true);
            SetStatusText(QString());
        }
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton &&
            (watched == m_boxes[ForeBox] || watched == m_boxes[BackBox])) {
            m_pressedBox = watched == m_boxes[ForeBox] ? ForeBox : BackBox;
            update();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(e);
        auto *w = qobject_cast<QWidget *>(watched);
        if (me->button() != Qt::LeftButton || !w)
            break;
        const bool inside = w->rect().contains(me->position().toPoint());
        if (watched == m_boxes[ForeBox] || watched == m_boxes[BackBox]) {
            const bool back = watched == m_boxes[BackBox];
            if (inside && m_pressedBox >= 0)
                chooseColour(back);
            m_pressedBox = -1;
            update();
            return true;
        }
        if ((watched == m_boxes[BoldBox] || watched == m_boxes[ItalicBox]) && inside) {
            toggle(watched == m_boxes[BoldBox]);
            statusHelp(watched);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, e);
}

bool ShowStatusLabelWindow(QWidget *calendarWindow, const std::function<void()> &refreshGrid)
{
    StatusLabelsDialog window(calendarWindow);
    const bool ok = window.exec() == QDialog::Accepted;
    if (ok && refreshGrid)
        refreshGrid();
    return ok;
}

} // namespace tellaro
