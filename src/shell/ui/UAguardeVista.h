#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace orbqz::ui {

// The "Aguarde..." box: borderless, 187 x 45, centred on the screen, slightly translucent, with a
// thin gauge at the bottom that shows only once its maximum is more than 1.
class TfrmAguardeVista : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget *parent = nullptr);

    QLabel *lblCaption() const { return m_caption; }
    QProgressBar *PROGRESS() const { return m_progress; }
    void setMaximum(int maximum);
    void setValue(int value);
    void advance();
    // Shows the box centred on the screen of `near` (or the primary one) and paints it at once.
    void showNow(QWidget *near = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateGaugeVisibility();
    QLabel *m_caption;
    QProgressBar *m_progress;
};

} // namespace orbqz::ui
