// The floor of the start-up benchmark: the least a Qt Widgets window does to put painted text on the
// screen. One label in a window of the given size (`WIDTHxHEIGHT`, default 390x844); the process ends
// right after the label's first paint has been flushed, as the application does when it is asked to
// quit after its first frame.
#include <QApplication>
#include <QEvent>
#include <QLabel>

#include <cstdlib>

namespace {

class ExitAfterFirstPaint final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QSize size(390, 844);
    if (argc > 1) {
        const QList<QByteArray> parts = QByteArray(argv[1]).split('x');
        if (parts.size() == 2)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    QLabel label(QStringLiteral("Pixovera"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(size);
    ExitAfterFirstPaint exit;
    label.installEventFilter(&exit);
    label.show();
    return application.exec();
}
