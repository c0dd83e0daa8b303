/*
 * Builds a fixed-size box whose contact rows depend on the details passed in, and opens its links
 * through the host's shell. The constructor sets the font and the size first, because
 * createLabels() measures its texts in that font and centres the title in that width. Small
 * helpers make the repeated parts: labels, link styling and separator strips. Places are design
 * twips, turned into pixels as each widget is put down. Afterwards just clicks matter: OK accepts,
 * a link passes its address to the shell.
 */
#include "dialogs/aboutdialog.h"

#include "dialogs/clicklabel.h"
#include "dialogs/dialoggeometry.h"
#include "dialogs/dialoghost.h"
#include "dialogs/focustimer.h"
#include "platform/shellopener.h"
#include "ui/fonts.h"
#include "ui/twips.h"
#include "widgets/gradientbutton.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#if !defined(VELMORA_VERSION) || !defined(VELMORA_MAKER_URL) || !defined(VELMORA_MAKER_EMAIL) ||                       \
    !defined(VELMORA_MAKER_QQ) || !defined(VELMORA_MAKER_WECHAT) || !defined(VELMORA_MAKER_NICK)
#error "The version and the maker's details come from the build (see src/dialogs/CMakeLists.txt)"
#endif

namespace dialogs {

namespace {

// Outer size in twips. The constructor derives the client size from it, while the banner takes the
// width as it is.
constexpr int kOuterWidth = 5145;
constexpr int kOuterHeight = 4560;

// The banner: a soft blue gradient.
QPixmap banner()
{
    // The image starts uninitialised, so the fill below has to cover its whole area.
    QImage image(338, 57, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor(40, 90, 170));
    gradient.setColorAt(1, QColor(150, 195, 240));
    painter.fillRect(image.rect(), gradient);
    return QPixmap::fromImage(image);
}

// A label sized to its text at a design place (a row's place may change).
template <typename Label> Label *textLabel(const QString &name, const QString &text, int left, int top, QWidget *parent)
{
    // Label is the concrete class, so a link comes back as a ClickLabel and its clicked signal can
    // be connected without a cast.
    auto *label = new Label(text, parent);
    label->setObjectName(name);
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
    // The font has changed since the label was first sized, so it is measured again; its top left
    // corner stays put.
    label->adjustSize();
}

// A straight line drawn as a filled strip.
QFrame *line(QWidget *parent, const QString &name, const QRect &place, const QColor &colour)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(name);
    strip->setFrameShape(QFrame::NoFrame);
    // With no frame, the strip shows by its background alone: without the automatic fill the
    // palette's Window colour would not be painted.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, colour);
    strip->setPalette(palette);
    strip->setGeometry(place);
    return strip;
}

} // namespace

// The macros must be string literals, as QStringLiteral takes nothing else. A detail built as ""
// becomes an empty string, which createLabels() takes as a row to hide.
MakerInfo builtInMakerInfo()
{
    return {QStringLiteral(VELMORA_MAKER_URL), QStringLiteral(VELMORA_MAKER_EMAIL), QStringLiteral(VELMORA_MAKER_QQ),
            QStringLiteral(VELMORA_MAKER_WECHAT), QStringLiteral(VELMORA_MAKER_NICK)};
}

AboutDialog::AboutDialog(DialogHost &host, const MakerInfo &maker)
    : QDialog(host.ownerWindow(), kFixedDialogFlags), m_host(host)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral(" 关于"));
    setFont(ui::chineseFont(9));
    setFixedSize(clientSizeFor(kOuterWidth, kOuterHeight));

    // The banner spans the box's whole outer width.
    m_banner = new QLabel(this);
    m_banner->setObjectName(QStringLiteral("banner"));
    // Stretches the small picture to the label's size, whatever the pixel conversion makes of it.
    m_banner->setScaledContents(true);
    m_banner->setPixmap(banner());
    m_banner->setGeometry(ui::pixelRect({0, 0, kOuterWidth, 855}));

    createLabels(maker);

    // The strips touch: the grey one starts at 3390 and is 15 high, so the white one begins at
    // 3405.
    m_separatorShadow =
        line(this, QStringLiteral("separatorShadow"), ui::pixelRect({330, 3390, 4440, 15}), QColor(128, 128, 128));
    m_separatorLight = line(this, QStringLiteral("separatorLight"), ui::pixelRect({330, 3405, 4440, 30}), Qt::white);

    m_okButton = new GradientButton(this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setCaption(QStringLiteral("确   定"));
    m_okButton->setGeometry(ui::pixelRect({1687, 3690, 1770, 465}));
    connect(m_okButton, &GradientButton::clicked, this, &QDialog::accept);

    // Below the visible area: it needs no caption.
    m_focusHolder = new QPushButton(this);
    m_focusHolder->setObjectName(QStringLiteral("focusHolder"));
    // It holds the focus, so it is read as the box itself.
    m_focusHolder->setAccessibleName(QStringLiteral("关于"));
    // The top, 5310, lies beyond the outer height of 4560, so the button is out of sight. It is
    // not hidden, since a hidden widget can't take the focus.
    m_focusHolder->setGeometry(ui::pixelRect({1755, 5310, 1770, 555}));

    new FocusTimer(this, {m_focusHolder});
}

void AboutDialog::createLabels(const MakerInfo &maker)
{
    m_titleLabel = new QLabel(QStringLiteral("Velmora\u3000") + QStringLiteral(VELMORA_VERSION), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont titleFont = ui::chineseFont(12);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    m_titleLabel->adjustSize();
    // Centring needs the final text width, hence adjustSize() first. In a box 340 pixels wide, a
    // title of 120 starts at (340 - 120) / 2 = 110.
    m_titleLabel->move((width() - m_titleLabel->width()) / 2, ui::toPixels(1035));

    m_webCaption = textLabel<QLabel>(QStringLiteral("webCaption"), QStringLiteral("官方网站： "), 870, 1620, this);
    m_webLink = textLabel<ClickLabel>(QStringLiteral("webLink"), maker.url, 1860, 1620, this);
    m_emailCaption = textLabel<QLabel>(QStringLiteral("emailCaption"), QStringLiteral("联系邮箱： "), 870, 1965, this);
    m_emailLink = textLabel<ClickLabel>(QStringLiteral("emailLink"), maker.email, 1860, 1965, this);
    const QString nickname = QStringLiteral("  昵称：") + maker.nickname;
    m_qqLabel = textLabel<QLabel>(QStringLiteral("qqLabel"), QStringLiteral("联系ＱＱ： ") + maker.qq + nickname, 870,
                                  2325, this);
    m_wechatLabel = textLabel<QLabel>(QStringLiteral("wechatLabel"),
                                      QStringLiteral("作者微信： ") + maker.wechat + nickname, 870, 2670, this);

    // Only the contacts the build sets are shown, one under another from
    // the first row's place: none rather than examples.
    struct Row {
        QList<QLabel *> labels;
        bool shown;
    };
    // The order here is the order on screen. A caption and its link share a row, so they show,
    // hide and move together.
    const Row rows[] = {{{m_webCaption, m_webLink}, !maker.url.isEmpty()},
                        {{m_emailCaption, m_emailLink}, !maker.email.isEmpty()},
                        {{m_qqLabel}, !maker.qq.isEmpty()},
                        {{m_wechatLabel}, !maker.wechat.isEmpty()}};
    static constexpr int kRowTops[] = {1620, 1965, 2325, 2670};
    int next = 0;
    // A hidden row is moved too but does not advance `next`, so the following row takes its place.
    // Without a web address but with the other three, e-mail goes to 1620, QQ to 1965 and WeChat
    // to 2325. `next` grows by at most one per row, so it stays within the four tops.
    for (const Row &row : rows) {
        for (QLabel *label : row.labels) {
            label->setVisible(row.shown);
            label->move(label->x(), ui::toPixels(kRowTops[next]));
        }
        next += row.shown ? 1 : 0;
    }

    styleAsLink(m_webLink);
    styleAsLink(m_emailLink);
    // The shell's answer is ignored: no browser or mail program, no message.
    connect(m_webLink, &ClickLabel::clicked, this, [this, url = maker.url] { m_host.shell().openUrl(QUrl(url)); });
    // Both links capture their address by value: `maker` is a reference, by default to a temporary
    // that is gone when the user clicks.
    connect(m_emailLink, &ClickLabel::clicked, this,
            [this, email = maker.email] { m_host.shell().openUrl(QUrl(QStringLiteral("mailto:") + email)); });
}

} // namespace dialogs
