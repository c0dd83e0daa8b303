#include "widgets/picturebox.h"

#include "widgets/pressableaccessible.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// A graphic whether or not it shows a picture now (a label without one
// would be read as text); named by its accessible name.
QAccessibleInterface *accessiblePictureBox(const QString &className, QObject *object)
{
    auto *box = qobject_cast<PictureBox *>(object);
    if (!box || className != QLatin1String(PictureBox::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(box, QAccessible::Graphic);
}

} // namespace

PictureBox::PictureBox(QWidget *parent) : QLabel(parent)
{
    installAccessibleFactory(accessiblePictureBox);
    setScaledContents(true);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setImage(const QImage &image)
{
    m_image = image;
    if (image.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(image));
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button());
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(event->button());
    event->accept();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    event->accept();
}
