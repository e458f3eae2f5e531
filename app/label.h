// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A label that fits itself to its text and reports a click (the left button pressed and released
// over it).
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString &caption);
    // The size the label takes for a caption that is not empty: the one QLabel's adjustSize()
    // gives it.
    QSize fittedSize(const QString &caption) const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
