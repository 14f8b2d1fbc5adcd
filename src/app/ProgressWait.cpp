/*
 * Runs a long piece of work on its own thread while a local event loop keeps the calling thread's
 * windows alive. The two threads share the cancel flag, which the box sets and the work must poll,
 * and the stored exception, which is read only after the join. The end of the work quits the loop;
 * the caller then joins the thread, restores the cursor and reports cancellation or rethrows.
 */
#include "ProgressWait.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <exception>
#include <thread>

#include "platform/Ui.h"

namespace orvex {

namespace {

// Swallows the user's input to every window but the progress box, so no
// command starts while the worker runs.
class CInputHold : public QObject {
public:
    explicit CInputHold(QWidget* allowed) : m_allowed(allowed) { qApp->installEventFilter(this); }
    ~CInputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close: {
            auto* w = qobject_cast<QWidget*>(watched);
            return w == nullptr || (w != m_allowed && !m_allowed->isAncestorOf(w));
        }
        default: return false;
        }
    }

private:
    QWidget* m_allowed;
};

}  // namespace

bool RunWithProgressDialog(QWidget* parent, const QString& text,
                           const std::function<void(const std::atomic<bool>& cancel)>& work) {
    std::atomic<bool> cancel{false};
    QProgressDialog box(text, QString::fromUtf8("取消"), 0, 0, parent);
    box.setWindowTitle(QString::fromUtf8(kAppName));
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(1 << 30);  // shown by the timer below
    box.hide();
    QObject::connect(&box, &QProgressDialog::canceled, [&cancel] { cancel = true; });
    const CInputHold hold(&box);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Work that ends within 300 ms shows no box: the timer is bound to box and dies with it.
    QTimer::singleShot(300, &box, [&box, &cancel] {
        if (!cancel) box.show();
    });
    QEventLoop loop;
    std::exception_ptr failure;  // what the work threw, thrown again here
    std::thread worker([&] {
        try {
            work(cancel);
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued, so the quit runs as an event inside loop.exec(); called directly, it could come
        // before exec() started and be lost, and the wait would not end.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    QApplication::restoreOverrideCursor();
    // Rethrown only after the join and the cursor's return, since an exception skips the rest of
    // the function.
    if (failure) std::rethrow_exception(failure);
    return !cancel;
}

}  // namespace orvex
