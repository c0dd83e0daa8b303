// A picture box that stretches its picture to its own size, with a border,
// and a spare text property that holds the path of the picture shown.
// Assistive technology sees a graphic, named by its accessible name.
#pragma once

#include <QImage>
#include <QLabel>

class PictureBox : public QLabel
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Path of the picture shown, "" when none.
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    // The picture as loaded, at its own size (null when none).
    const QImage &image() const { return m_image; }
    // Shows an image, or nothing for a null image.
    void setImage(const QImage &image);

signals:
    // Mouse events as the sending code needs them (positions in pixels).
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_image; // the picture at its own size
    QString m_tag;  // its path
};
