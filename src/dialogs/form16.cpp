/*
 * Builds the About box at a fixed size from design positions in twips, with the maker's details
 * taken from build macros unless the caller passes others. The constructor sets the font and size
 * before createLabels(), which measures and centres text with them. The first show event starts a
 * timer that parks the focus on Command2. Clicks on the links go to the host's shell. Plain Escape
 * is swallowed.
 */
#include "dialogs/form16.h"

#include "dialogs/clicklabel.h"
#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "gradientbutton.h"
#include "platform/shellopener.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#if !defined(VELMORA_VERSION) || !defined(VELMORA_MAKER_URL) || !defined(VELMORA_MAKER_EMAIL) ||                       \
    !defined(VELMORA_MAKER_QQ) || !defined(VELMORA_MAKER_WECHAT) || !defined(VELMORA_MAKER_NICK)
#error "The version and the maker's details come from the build (see src/dialogs.cmake)"
#endif

namespace dialogs {

namespace {

constexpr int kOuterWidth = 5145;
constexpr int kOuterHeight = 4560;

// The banner: a soft blue gradient.
QPixmap banner()
{
    // This size only sets the gradient's resolution, because Image1 scales its contents to its own
    // geometry.
    QImage image(338, 57, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor(40, 90, 170));
    gradient.setColorAt(1, QColor(150, 195, 240));
    painter.fillRect(image.rect(), gradient);
    return QPixmap::fromImage(image);
}

// A label sized to its text at a design place.
template <typename Label> Label *textLabel(const QString &text, int left, int top, QWidget *parent)
{
    // The label takes its font from the parent, so the parent's font must be set before this call
    // for the size to fit.
    auto *label = new Label(text, parent);
    label->move(ui::pixelPoint({left, top}));
    label->adjustSize();
    return label;
}

// Blue, underlined, on a transparent background, with a hand pointer.
void styleAsLink(QLabel *label)
{
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    label->setCursor(Qt::PointingHandCursor);
    // The label was first sized before its font changed, so it is measured again.
    label->adjustSize();
}

// A straight line drawn as a filled strip.
QFrame *line(QWidget *parent, const QRect &place, const QColor &colour)
{
    auto *strip = new QFrame(parent);
    strip->setFrameShape(QFrame::NoFrame);
    // Without this the strip wouldn't paint its Window colour and the line would be invisible.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, colour);
    strip->setPalette(palette);
    strip->setGeometry(place);
    return strip;
}

} // namespace

MakerInfo builtInMakerInfo()
{
    return {QStringLiteral(VELMORA_MAKER_URL), QStringLiteral(VELMORA_MAKER_EMAIL), QStringLiteral(VELMORA_MAKER_QQ),
            QStringLiteral(VELMORA_MAKER_WECHAT), QStringLiteral(VELMORA_MAKER_NICK)};
}

Form16::Form16(DialogHost &host, const MakerInfo &maker)
    : QDialog(host.ownerWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                      Qt::MSWindowsFixedSizeDialogHint),
      m_host(host)
{
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral(" 关于"));
    setFont(ui::chineseFont(9));
    // Less the design frame, the client area is 5025 by 4170 twips.
    setFixedSize(clientSizeFor(kOuterWidth, kOuterHeight));

    // The banner spans the box's whole outer width.
    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    Image1->setPixmap(banner());
    // This is 120 twips wider than the client area, so the right end is clipped and no gap can
    // show.
    Image1->setGeometry(ui::pixelRect({0, 0, kOuterWidth, 855}));

    createLabels(maker);

    Line1[1] = line(this, ui::pixelRect({330, 3390, 4440, 15}), QColor(128, 128, 128));
    // Starts at 3405, which is 3390 + 15, so the white strip touches the lower edge of the grey
    // one.
    Line1[0] = line(this, ui::pixelRect({330, 3405, 4440, 30}), Qt::white);

    Command1 = new GradientButton(this);
    Command1->setCaption(QStringLiteral("确   定"));
    Command1->setGeometry(ui::pixelRect({1687, 3690, 1770, 465}));
    connect(Command1, &GradientButton::clicked, this, &QDialog::accept);

    Command2 = new QPushButton(QStringLiteral("Command2"), this);
    // Its top, 5310, lies below the 4170 twips of client height. It is out of sight but not
    // hidden, so it can still take the focus, and nothing is connected to its click.
    Command2->setGeometry(ui::pixelRect({1755, 5310, 1770, 555}));

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(111);
    connect(Timer1, &QTimer::timeout, this, [this] {
        Command2->setFocus();
        Timer1->stop();
    });
}

void Form16::createLabels(const MakerInfo &maker)
{
    Label1 = new QLabel(QStringLiteral("Velmora\u3000") + QStringLiteral(VELMORA_VERSION), this);
    QFont titleFont = ui::chineseFont(12);
    titleFont.setBold(true);
    Label1->setFont(titleFont);
    Label1->adjustSize();
    // Centring needs the final text width, so it comes after adjustSize(), and the dialog's width
    // must already be fixed.
    Label1->move((width() - Label1->width()) / 2, ui::toPixels(1035));

    Label2 = textLabel<QLabel>(QStringLiteral("官方网站： "), 870, 1620, this);
    Label6 = textLabel<ClickLabel>(maker.url, 1860, 1620, this);
    Label3 = textLabel<QLabel>(QStringLiteral("联系邮箱： "), 870, 1965, this);
    Label5 = textLabel<ClickLabel>(maker.email, 1860, 1965, this);
    const QString nickname = QStringLiteral("  昵称：") + maker.nickname;
    Label4 = textLabel<QLabel>(QStringLiteral("联系ＱＱ： ") + maker.qq + nickname, 870, 2325, this);
    Label8 = textLabel<QLabel>(QStringLiteral("作者微信： ") + maker.wechat + nickname, 870, 2670, this);

    styleAsLink(Label6);
    styleAsLink(Label5);
    // The shell's answer is ignored: no browser or mail program, no message.
    connect(Label6, &ClickLabel::clicked, this, [this, url = maker.url] { m_host.shell().openUrl(QUrl(url)); });
    // Both link handlers copy their address, because `maker` may be the constructor's default
    // argument, a temporary that is gone before anyone clicks.
    connect(Label5, &ClickLabel::clicked, this,
            [this, email = maker.email] { m_host.shell().openUrl(QUrl(QStringLiteral("mailto:") + email)); });
}

void Form16::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events; only the first moves the focus.
    if (!m_shown) {
        m_shown = true;
        Timer1->start();
    }
}

void Form16::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the dialog on Escape, so the key stops here. Other keys keep QDialog's
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace dialogs
