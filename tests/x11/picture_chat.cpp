// A stand-in for a chat whose draft takes pictures: a text box that has the
// keyboard focus and inserts a pasted picture where the cursor is. It
// writes what it holds to the file named on the command line whenever it
// changes, each picture as "[图 WxH]", so a test can see the order of the
// texts and pictures and where the next typed key lands.
#include <QApplication>
#include <QFile>
#include <QMimeData>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextImageFormat>

namespace {

class PictureChat : public QTextEdit
{
public:
    PictureChat()
    {
        setAcceptRichText(false);
        setWindowTitle(QStringLiteral("VelmoraPictureChat"));
    }

    // The draft as text, pictures as "[图 WxH]".
    QString contentText() const
    {
        QString out;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (block != document()->begin())
                out += QLatin1Char('\n');
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                if (format.isImageFormat()) {
                    const QImage image = document()
                                             ->resource(QTextDocument::ImageResource, format.toImageFormat().name())
                                             .value<QImage>();
                    for (int i = 0; i < fragment.length(); ++i)
                        out += QStringLiteral("[图 %1x%2]").arg(image.width()).arg(image.height());
                } else {
                    out += fragment.text();
                }
            }
        }
        return out;
    }

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override
    {
        return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source->hasImage()) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
        const QImage image = qvariant_cast<QImage>(source->imageData());
        const QString name = QStringLiteral("pasted%1").arg(++m_pictures);
        document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        QTextCursor cursor = textCursor();
        cursor.insertImage(format);
        // Text typed or pasted next is text, not more of the picture.
        cursor.setCharFormat(QTextCharFormat());
        setTextCursor(cursor);
    }

private:
    int m_pictures = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = app.arguments().value(1);
    PictureChat chat;
    chat.resize(500, 300);
    chat.move(40, 40);
    QObject::connect(&chat, &QTextEdit::textChanged, [&] {
        QFile f(out);
        if (!out.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(chat.contentText().toUtf8());
    });
    chat.show();
    chat.activateWindow();
    chat.setFocus();
    return app.exec();
}
