/*
 * Builds a pseudo-random snippet library in memory and writes it as two files. One seeded
 * generator is passed by reference through everything: it first settles the category sizes, then
 * the text of each snippet in file order. The order and number of draws are therefore part of the
 * output, and one draw added or moved changes everything drawn after it. Category names come from
 * a fixed table and use no draws. The result receives its paths only after both files are written,
 * so callers can test a path for success.
 */
#include "librarygen.h"

#include "store/datadir.h"
#include "store/gbk.h"
#include "store/snippets.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <random>

namespace benchgen {
namespace {

constexpr int kCategoryCount = 255;
// Less the big category, 95,000 snippets remain for the other 254 categories, about 374 each.
constexpr int kSnippetCount = 100000;
// Counted from 1 like the section names, so its place in a size list is index 6.
constexpr int kBigCategory = 7;
constexpr int kBigCategorySize = 5000;
constexpr std::uint32_t kSeed = 20240607;

// Greetings a reply may open with.
constexpr QStringView kOpenings[] = {
    u"亲，您好！",           u"您好，欢迎光临本店！", u"亲爱的顾客您好，",     u"在的亲，", u"您好，很高兴为您服务，",
    u"感谢您的耐心等待，",   u"亲，让您久等了，",     u"您好，我是客服小美，", u"早上好，", u"晚上好亲，",
    u"亲，收到您的消息了，",
};

// The sentences replies are built from.
constexpr QStringView kSentences[] = {
    u"我们的商品都是正品，支持专柜验货。",
    u"今天下单的话，四十八小时内就可以发货。",
    u"默认发中通快递，如需顺丰请补差价。",
    u"收到货后如有任何问题，请第一时间联系我们。",
    u"本店支持七天无理由退换货，请保持商品完好。",
    u"退货时请在包裹里附上写有订单号的纸条。",
    u"您的订单已经发出，物流单号稍后会同步到订单详情。",
    u"快递一般三到五天送达，偏远地区会稍慢一些。",
    u"目前这款商品有现货，颜色和尺码都比较齐全。",
    u"建议您参考详情页的尺码表选择合适的尺码。",
    u"身高一米六五、体重一百斤左右的话建议选M码。",
    u"这款面料是纯棉的，透气性很好，不起球。",
    u"洗涤时建议冷水手洗，不要长时间浸泡。",
    u"活动期间满两百减二十，可以和店铺优惠券叠加使用。",
    u"领取优惠券后再下单会更划算哦。",
    u"拍下后请先不要付款，我这边帮您修改价格。",
    u"已经为您备注了，仓库会优先安排发货。",
    u"很抱歉给您带来了不好的购物体验。",
    u"麻烦您提供一下商品问题的照片，我们马上为您处理。",
    u"核实后我们会给您补发或者办理退款。",
    u"退款会在三个工作日内原路退回您的账户。",
    u"发票可以开具电子普通发票，请提供抬头和税号。",
    u"地址修改需要在发货前操作，请您尽快告诉我新的地址。",
    u"这边已经帮您催促快递了，请再耐心等待一下。",
    u"如果需要换货，请在订单页选择“退换货”并填写原因。",
    u"运费险会在确认收货后自动理赔到您的账户。",
    u"我们的工作时间是早上九点到晚上十一点。",
    u"节假日期间发货可能会延迟一到两天，敬请谅解。",
    u"会员购物可以累积积分，积分可以抵扣现金。",
    u"新品上市前三天下单可以享受九折优惠。",
    u"产品保修期为一年，期间非人为损坏免费维修。",
    u"安装视频已经发给您了，按照步骤操作即可。",
    u"充电时请使用原装充电器，避免损坏电池。",
    u"这个问题我需要和仓库确认一下，请稍等几分钟。",
    u"已经为您登记到货提醒，到货后会第一时间通知您。",
    u"价格保护期为七天，降价可以申请退还差价。",
    u"请您确认一下收货地址和联系电话是否正确。",
    u"包裹已经到达您所在城市的快递网点，今天会派送。",
    u"快递显示已签收，请您查看一下是否放在了快递柜。",
    u"如果商品有质量问题，来回运费由我们承担。",
    u"这款是我们店的爆款，已经卖出十万多件了。",
    u"尺码偏小一码，建议您拍大一码。",
    u"赠品会随商品一起发出，数量有限送完即止。",
    u"预售商品会在付款后十五天内陆续发货。",
    u"您可以在“我的订单”里查看实时物流信息。",
};

// Polite endings of a reply.
constexpr QStringView kClosings[] = {
    u"祝您购物愉快！",
    u"有什么问题随时联系我哦。",
    u"感谢您的支持，期待您的好评！",
    u"请问还有什么可以帮您的吗？",
    u"给您带来不便，敬请谅解。",
    u"欢迎下次光临！",
    u"谢谢亲的理解与支持～",
};

// Emoji, none of which GBK has: the store writes their GB18030 form.
constexpr QStringView kEmoji[] = {u"😊", u"👍", u"🙏", u"🎉", u"✅"};

// Folders and names of picture snippets.
constexpr QStringView kPictureFolders[] = {
    u"C:\\Users\\Administrator\\Pictures\\客服\\",
    u"D:\\客服图片\\",
    u"E:\\店铺素材\\详情页\\",
};
constexpr QStringView kPictureNames[] = {u"尺码表", u"洗涤说明", u"安装步骤", u"活动海报", u"售后流程", u"好评返现"};

// Category names, numbered when they repeat.
constexpr QStringView kCategoryNames[] = {
    u"常用问候", u"售前咨询", u"尺码推荐", u"发货时间", u"快递物流", u"退换货",   u"退款进度",
    u"售后维修", u"优惠活动", u"催付话术", u"发票开具", u"修改地址", u"质量问题", u"好评邀请",
    u"会员积分", u"到货通知", u"价格保护", u"安装说明", u"产品参数", u"下班留言",
};

// Deterministic choices: the standard fixes mt19937's sequence, and the
// plain modulo keeps the results the same with every standard library.
class Dice
{
public:
    explicit Dice(std::uint32_t seed) : m_engine(seed) {}
    // A number in 0 .. n - 1.
    int below(int n) { return static_cast<int>(m_engine() % static_cast<std::uint32_t>(n)); }
    // A number in lo .. hi.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True with the given chance in percent.
    bool chance(int percent) { return below(100) < percent; }
    // One element of a table.
    template <typename T, std::size_t N> const T &pick(const T (&table)[N]) { return table[below(int(N))]; }

private:
    // Each draw advances this state. Helpers take Dice by reference because a copy would hand out
    // the same numbers again.
    std::mt19937 m_engine;
};

// Built as text, not as a number, so leading zeros stay and the length is exactly `count`.
QString digits(Dice &dice, int count)
{
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out += QChar(u'0' + dice.below(10));
    return out;
}

// A sentence that quotes an order, a parcel, a price or a phone number.
QString factSentence(Dice &dice)
{
    // The four kinds are equally likely but use up different numbers of further draws: 18, 13, 1
    // and 7.
    switch (dice.below(4)) {
    case 0:
        return QStringLiteral("您的订单号是") + digits(dice, 18) + QStringLiteral("，请核对一下。");
    case 1:
        return QStringLiteral("物流单号：YT") + digits(dice, 13) + QStringLiteral("，可以在快递官网查询。");
    case 2:
        return QStringLiteral("这款现在活动价只要¥") + QString::number(dice.between(19, 899)) +
               QStringLiteral("，非常划算。");
    default:
        return QStringLiteral("客服热线400-") + digits(dice, 3) + u'-' + digits(dice, 4) +
               QStringLiteral("，欢迎来电咨询。");
    }
}

// Only a path is composed, such as D:\客服图片\尺码表_42.jpg after the marker; no picture file is created
// for it.
QString pictureSnippet(Dice &dice)
{
    QString text = store::kPictureMarker;
    text += dice.pick(kPictureFolders);
    text += dice.pick(kPictureNames);
    text += u'_' + QString::number(dice.between(1, 9999));
    text += dice.chance(70) ? QStringView(u".jpg") : QStringView(u".png");
    return text;
}

// One snippet in stored form: mostly 16 to 45 characters, some up to 200.
QString snippetText(Dice &dice)
{
    // Out of 1000 rolls, 5 give a picture, 695 a short text, 230 a medium one and 70 a long one. A
    // roll of 3 is a picture, 650 aims at 16 to 26 characters, 800 at 30 to 70 and 950 at 80 to
    // 200.
    const int roll = dice.below(1000);
    if (roll < 5)
        return pictureSnippet(dice);
    const int target = roll < 700 ? dice.between(16, 26) : roll < 930 ? dice.between(30, 70) : dice.between(80, 200);
    const bool multiLine = dice.chance(12);
    QString text;
    if (dice.chance(30))
        text += dice.pick(kOpenings);
    // The target is where adding stops, not a maximum: whole sentences are added, so a text at 15
    // of 16 still gets another. Every opening is shorter than 16, so at least one sentence follows
    // it.
    while (text.size() < target) {
        const QString sentence = dice.chance(12) ? factSentence(dice) : dice.pick(kSentences).toString();
        const bool breakLine = multiLine && !text.isEmpty();
        // Keeps the text within 200, counting the token too. With target 195 and 185 reached, a
        // sentence of 20 would make 205, so the text ends below its target.
        if (!text.isEmpty() && text.size() + (breakLine ? store::kLineBreakToken.size() : 0) + sentence.size() > 200)
            break;
        if (breakLine)
            text += store::kLineBreakToken;
        text += sentence;
    }
    // Picked even when it is then left out, so the draws used here do not depend on the text's
    // length. The emoji below is handled the same way.
    const QStringView closing = dice.pick(kClosings);
    if (dice.chance(30) && text.size() + closing.size() <= 200)
        text += closing;
    const QStringView emoji = dice.pick(kEmoji);
    // Sizes count UTF-16 units: 😊 takes two of the 200, ✅ one.
    if (dice.below(1000) < 3 && text.size() + emoji.size() <= 200)
        text += emoji;
    return text;
}

// Snippets per category: category kBigCategory holds kBigCategorySize and
// the others share the rest unevenly, kSnippetCount in all.
QList<int> categorySizes(Dice &dice)
{
    QList<int> sizes(kCategoryCount, 0);
    qint64 drawn = 0;
    for (int c = 0; c < kCategoryCount; ++c) {
        if (c + 1 == kBigCategory)
            continue;
        // For now only a weight; the next loop scales it so that the sum fits.
        sizes[c] = dice.between(60, 690);
        drawn += sizes[c];
    }
    const int rest = kSnippetCount - kBigCategorySize;
    int assigned = 0;
    for (int c = 0; c < kCategoryCount; ++c) {
        if (c + 1 == kBigCategory)
            continue;
        // Rounds down, so the sum can't exceed `rest`. If 95,250 were drawn, a weight of 375 would
        // become 375 * 95,000 / 95,250 = 374.
        sizes[c] = static_cast<int>(sizes[c] * qint64(rest) / drawn);
        assigned += sizes[c];
    }
    // Rounding lost less than one per category, so fewer than 254 are still to be given and one
    // pass is enough. If 120 are lacking, categories 1 to 121 except 7 get one more each.
    for (int c = 0; assigned < rest; c = (c + 1) % kCategoryCount) {
        if (c + 1 == kBigCategory)
            continue;
        ++sizes[c];
        ++assigned;
    }
    sizes[kBigCategory - 1] = kBigCategorySize;
    return sizes;
}

// One `key="value"` line with CR LF.
void appendEntry(QByteArray &out, const QByteArray &key, QStringView value)
{
    out += key;
    out += "=\"";
    // The value goes between the quotes without escaping. The text tables hold no plain double
    // quote or line break, only the curly “ ”; new entries must keep to that.
    out += store::encodeGbk(value);
    out += "\"\r\n";
}

QByteArray libraryBytes(Dice &dice, const QList<int> &sizes)
{
    QByteArray out;
    qint64 snippets = 0;
    for (int size : sizes)
        snippets += size;
    // An estimate of 110 bytes a snippet, 11,000,000 for the default size, to spare repeated
    // growing; it is no limit.
    out.reserve(snippets * 110);
    for (int c = 1; c <= sizes.size(); ++c) {
        out += '[' + QByteArray::number(c) + "]\r\n";
        // Keys start again at 1 in each category and run without gaps.
        for (int k = 1; k <= sizes[c - 1]; ++k)
            appendEntry(out, QByteArray::number(k), snippetText(dice));
    }
    return out;
}

QByteArray settingsBytes(int categoryCount)
{
    QByteArray out = "[kj]\r\n";
    appendEntry(out, "sun", QString::number(categoryCount));
    const int names = int(std::size(kCategoryNames));
    for (int c = 1; c <= categoryCount; ++c) {
        QString name = kCategoryNames[(c - 1) % names].toString();
        // Names repeat after 20: category 20 is still plain, 21 becomes 常用问候2 and 255 becomes
        // 会员积分13. This keeps all names different.
        if (c > names)
            name += QString::number((c - 1) / names + 1);
        appendEntry(out, "h" + QByteArray::number(c), name);
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // write() may only fill QFile's buffer, so flush() is needed to notice a failure when the
    // bytes go to the system. It does not wait for the disk.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

LargeLibrary writeLargeLibrary(const QString &dir, int scale)
{
    LargeLibrary lib;
    if (!QDir().mkpath(dir) || scale < 1)
        return lib;
    Dice dice(kSeed);
    // Must come before the texts, as both use the same draws.
    lib.categorySizes = categorySizes(dice);
    // Multiplied after the draw, so the proportions are the same at every scale. A category of 374
    // has 1,870 snippets at scale 5.
    for (int &size : lib.categorySizes)
        size *= scale;
    const QByteArray kj = libraryBytes(dice, lib.categorySizes);
    const QString kjPath = store::libraryPath(dir);
    const QString setPath = store::settingsPath(dir);
    if (!writeFile(kjPath, kj) || !writeFile(setPath, settingsBytes(kCategoryCount)))
        return lib;
    // Reached only with both files written. On an earlier return the paths and counts keep their
    // defaults, though categorySizes may already be filled.
    lib.kjPath = kjPath;
    lib.setPath = setPath;
    lib.categoryCount = kCategoryCount;
    lib.bigCategory = kBigCategory;
    lib.bigCategorySize = kBigCategorySize * scale;
    lib.snippetCount = kSnippetCount * scale;
    lib.kjBytes = kj.size();
    return lib;
}

} // namespace benchgen
