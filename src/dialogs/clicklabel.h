// A label that reports a left click, for the picture hint and the links of
// the About box. Assistive technology sees a link named by its text.
#pragma once

#include <QLabel>

namespace dialogs {

class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr);

    // Clicks the label as a left click does (assistive technology's press).
    void click();

signals:
    // The left button was pressed and released over the label.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false; // the left button went down over the label
};

} // namespace dialogs
