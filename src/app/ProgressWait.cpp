#include "ProgressWait.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <exception>
#include <thread>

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

// The link of a worker to the box's thread: texts posted to the box, pieces
// run there while the worker waits (what they throw is thrown again in the
// worker).
ProgressLink LinkTo(QProgressDialog& box) {
    ProgressLink link;
    link.say = [&box](const std::string& note) {
        QMetaObject::invokeMethod(
            &box, [&box, text = QString::fromStdString(note)] { box.setLabelText(text); }, Qt::QueuedConnection);
    };
    link.onMain = [&box](const std::function<void()>& piece) {
        std::exception_ptr failure;
        QMetaObject::invokeMethod(
            &box,
            [&piece, &failure] {
                try {
                    piece();
                } catch (...) {
                    failure = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (failure) std::rethrow_exception(failure);
    };
    return link;
}

}  // namespace

bool RunWithProgressDialog(QWidget* parent, const QString& text, const ProgressWork& work) {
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
    QTimer::singleShot(300, &box, [&box, &cancel] {
        if (!cancel) box.show();
    });
    QEventLoop loop;
    std::exception_ptr failure;  // what the work threw, thrown again here
    const ProgressLink link = LinkTo(box);
    std::thread worker([&] {
        try {
            work(cancel, link);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    QApplication::restoreOverrideCursor();
    if (failure) std::rethrow_exception(failure);
    return !cancel;
}

}  // namespace orvex
