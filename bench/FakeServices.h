#pragma once

#include "fakes/FakeFal.h"
#include "fakes/FakeFirestore.h"
#include "fakes/FakeOpenAI.h"
#include "fakes/FakeStorage.h"
#include "fakes/FakeTogether.h"

#include <QProcessEnvironment>
#include <QThread>

#include <functional>
#include <memory>

// The hosted services on loopback, served from a thread of their own so that their work never
// shows up on the thread being measured. Picture answers are 1024 × 1024 like the real ones.
class FakeServices final
{
public:
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices &) = delete;
    FakeServices &operator=(const FakeServices &) = delete;

    // Runs fn on the fakes' thread and waits for it (use it for everything that changes a fake).
    void call(const std::function<void()> &fn);

    FakeTogether &together() { return *m_together; }
    FakeFal &fal() { return *m_fal; }
    FakeOpenAI &openAI() { return *m_openAI; }
    FakeFirestore &firestore() { return *m_firestore; }
    FakeStorage &storage() { return *m_storage; }

    // Together answers name a 1024 × 1024 JPEG, OpenAI answers carry a 1024 × 1024 PNG.
    void useLargePictures();
    // One set of fakes per benchmark process, serving 1024 × 1024 pictures.
    static FakeServices &sharedWithLargePictures();
    // The next Together answer names a picture not loaded before (as the service's answers do), so
    // no cache can serve it.
    void nextTogetherPicture();

    // A process environment that points pixovera at these fakes (data in the given folder).
    QProcessEnvironment environment(const QString &folder) const;

    // Forgets what the fakes recorded.
    void clearRequests();

private:
    QThread m_thread;
    QObject *m_context = nullptr;
    std::unique_ptr<FakeTogether> m_together;
    std::unique_ptr<FakeFal> m_fal;
    std::unique_ptr<FakeOpenAI> m_openAI;
    std::unique_ptr<FakeFirestore> m_firestore;
    std::unique_ptr<FakeStorage> m_storage;
    int m_pictures = 0;
};
