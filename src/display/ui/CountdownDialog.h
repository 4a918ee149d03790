#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// Form设置倒时时间: sets the time of the general countdown in hours, minutes and seconds. It is shown
// without being modal and reports through finished(): Command确定 accepts a valid entry (an invalid one
// shows its message and keeps the dialog open), Command取消 and Esc cancel, and closing the window any
// other way accepts the time it opened with.
class CountdownDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CountdownDialog(qint32 seconds, QWidget* parent = nullptr);

    bool cancelled() const { return m_cancelled; }
    // The accepted time: the entry after Command确定, otherwise the time the dialog opened with.
    qint32 seconds() const { return m_seconds; }

    void Command确定_Click();
    void Command取消_Click();

    std::array<QLineEdit*, 3> Text手动倒计时器时间设定{}; // hours, minutes, seconds
    QPushButton* Command确定 = nullptr;
    QPushButton* Command取消 = nullptr;
    QLabel* Label2 = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint32 m_seconds;
    bool m_cancelled = false;
};
