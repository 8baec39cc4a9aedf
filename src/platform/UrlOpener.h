#pragma once

#include <QUrl>

#include <functional>

// Opens addresses with the desktop's handlers (browser, mail program) through QDesktopServices.
// Only web and mail addresses are opened, so no address can start an arbitrary program. Store
// addresses written for the phone (itms-apps://host/path) open as the same page over https.
class UrlOpener final
{
public:
    // Hands the address to whatever opens it; true when that worked.
    using Handler = std::function<bool(const QUrl &url)>;

    static UrlOpener &shared();

    // An empty handler opens with the desktop.
    explicit UrlOpener(Handler handler = {});

    // http or https with a host, mailto with an address, itms-apps or itms-appss with a host.
    static bool canOpen(const QUrl &url);
    // What is handed on for an address that can be opened: store addresses become https.
    static QUrl desktopUrl(const QUrl &url);

    // False, and nothing happens, for an address canOpen refuses.
    bool open(const QUrl &url) const;

    // Replaces the handler (tests record instead of opening); returns the previous one.
    Handler setHandler(Handler handler);

private:
    Handler m_handler;
};
