#pragma once

#include <QLocalServer>
#include <QObject>

#include <chrono>

// One window per data folder: a later launch on the same folder asks the running window to come
// forward instead of opening a second one over the same files. The two meet on a local socket whose
// name is made from the data folder's path.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    enum class Answer { none, activated, silent };

    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);

    // Asks the window running on this data folder, if any, to show itself.
    Answer askRunningWindow(std::chrono::milliseconds wait) const;
    // Serves later launches; a socket left behind by a run that crashed is taken over.
    bool listen();
    QString socketName() const { return m_name; }
    QString errorString() const { return m_server.errorString(); }

signals:
    void activationRequested();

private:
    void serve(class QLocalSocket *socket);

    QString m_name;
    QLocalServer m_server;
};
