// A list box that draws a short hint in its empty viewport. The hint is only
// painted: it is no entry, takes no clicks and leaves the count at 0.
#pragma once

#include <QListWidget>

#include <functional>

class EmptyHintList : public QListWidget
{
    Q_OBJECT
public:
    explicit EmptyHintList(QWidget *parent = nullptr);

    // The hint's text, and the condition besides emptiness under which it
    // shows (asked at each paint; none means always).
    void setEmptyHint(const QString &text, std::function<bool()> wanted = {});
    QString emptyHint() const { return m_hint; }
    // Whether the hint is drawn now: the list is empty and the hint wanted.
    bool showsEmptyHint() const;
    // Repaints the viewport after the condition may have changed.
    void refreshEmptyHint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_hint;
    std::function<bool()> m_wanted;
};
