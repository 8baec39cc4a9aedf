#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include "platform/Log.h"
#include "platform/widgets/PanelSurface.h"
#include "ui/onboarding/welcome/OptionalViewSheet.h"
#include "ui/onboarding/welcome/WelcomeSheetContext.h"
#include "ui/onboarding/welcome/WelcomeSheetHaptics.h"
#include "ui/onboarding/welcome/WelcomeSheetImageProvider.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QVBoxLayout>

namespace {

// Qt Quick draws the sheet in software unless the environment names a renderer. Text and icons need no
// GPU, and a QQuickWidget on OpenGL moves the composition of its whole window to OpenGL: where that is
// a software rasteriser (virtual machines, remote desktops, Xvfb) every frame of the window then costs
// 5 to 20 ms more, and the first sheet waits about 100 ms for the context. Chosen once, before the
// first scene: Qt Quick takes no other choice after that.
void chooseRenderer()
{
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(chosen);
}

} // namespace

WelcomeSheetView::WelcomeSheetView(QList<WelcomeSheetPage> pages, DismissCallback onDismiss, QWidget *parent)
    : QWidget(parent)
    , m_onDismiss(std::move(onDismiss))
    , m_context(new WelcomeSheetContext(this))
    , m_haptics(new WelcomeSheetHaptics(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);

    // Presses from Qt Quick are handled once its event has finished: a callback may delete this view.
    connect(m_context, &WelcomeSheetContext::finishRequested, this, &WelcomeSheetView::finish, Qt::QueuedConnection);
    connect(m_context, &WelcomeSheetContext::optionalButtonPressed, this, &WelcomeSheetView::pressOptionalButton,
            Qt::QueuedConnection);
    connect(m_context, &WelcomeSheetContext::interactiveDismissRequested, this,
            &WelcomeSheetView::interactiveDismissRequested, Qt::QueuedConnection);
    setPages(pages);
}

WelcomeSheetView::~WelcomeSheetView()
{
    // The Qt Quick scene reads the context while it is torn down; it goes first.
    delete m_quick;
    m_quick = nullptr;
}

void WelcomeSheetView::setPages(const QList<WelcomeSheetPage> &pages)
{
    closeOptionalView();
    m_pages = pages;
    updateImages();
    m_context->setPages(m_pages);
}

WelcomeSheetColorScheme WelcomeSheetView::colorScheme() const
{
    return m_context->colorScheme();
}

void WelcomeSheetView::setColorScheme(WelcomeSheetColorScheme scheme)
{
    m_context->setColorScheme(scheme);
}

void WelcomeSheetView::setSlideToDismissEnabled(bool enabled)
{
    m_context->setSlideToDismissEnabled(enabled);
}

QWidget *WelcomeSheetView::optionalView() const
{
    return m_optionalSheet ? m_optionalSheet->view() : nullptr;
}

void WelcomeSheetView::closeOptionalView()
{
    if (!m_optionalSheet)
        return;
    OptionalViewSheet *sheet = m_optionalSheet;
    m_optionalSheet = nullptr;
    sheet->hide();
    sheet->deleteLater();
    if (m_quick)
        m_quick->setFocus(Qt::OtherFocusReason);
    emit optionalViewChanged();
}

QQuickItem *WelcomeSheetView::rootItem()
{
    ensureQuick();
    return m_quick->rootObject();
}

void WelcomeSheetView::notifyPresented()
{
    emit m_context->presented();
}

void WelcomeSheetView::showEvent(QShowEvent *event)
{
    ensureQuick();
    // On a panel's rounded surface the sheet's background takes the surface's corners.
    const PanelSurface *surface = nullptr;
    for (QWidget *ancestor = parentWidget(); ancestor && !surface; ancestor = ancestor->parentWidget())
        surface = qobject_cast<const PanelSurface *>(ancestor);
    if (surface)
        m_context->setCorners(surface->cornerRadius(), surface->corners() == PanelSurface::Corners::all);
    else
        m_context->setCorners(0, true);
    QWidget::showEvent(event);
}

void WelcomeSheetView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_optionalSheet)
        m_optionalSheet->setGeometry(rect());
}

void WelcomeSheetView::ensureQuick()
{
    if (m_quick)
        return;
    chooseRenderer();
    m_quick = new QQuickWidget(this);
    m_quick->setObjectName(QStringLiteral("welcomeSheetQuick"));
    m_quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_quick->setFocusPolicy(Qt::StrongFocus);
    // The scene draws the sheet's background itself, rounded like the surface under it.
    m_quick->setClearColor(Qt::transparent);
    m_imageProvider = new WelcomeSheetImageProvider;
    m_quick->engine()->addImageProvider(QLatin1String(WelcomeSheetImageProvider::kProviderId), m_imageProvider);
    updateImages();
    m_quick->rootContext()->setContextProperty(QStringLiteral("welcomeSheet"), m_context);
    m_quick->rootContext()->setContextProperty(QStringLiteral("haptics"), m_haptics);
    m_quick->setSource(QUrl(QStringLiteral("qrc:/welcomesheet/qml/WelcomeSheetView.qml")));
    const QList<QQmlError> errors = m_quick->errors();
    for (const QQmlError &error : errors)
        Log::line(QStringLiteral("Welcome sheet:"), error.toString());
    layout()->addWidget(m_quick);
    setFocusProxy(m_quick);
    // Escape asks to close whether or not anything inside the scene has the focus.
    m_quick->installEventFilter(this);
}

bool WelcomeSheetView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_quick && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        emit m_context->interactiveDismissRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WelcomeSheetView::updateImages()
{
    if (!m_imageProvider)
        return;
    QHash<QString, WelcomeSheetImage> images;
    for (const WelcomeSheetPage &page : std::as_const(m_pages)) {
        for (const WelcomeSheetPageRow &row : page.rows)
            images.insert(row.id.toString(QUuid::WithoutBraces), row.image);
    }
    m_imageProvider->setImages(std::move(images));
}

void WelcomeSheetView::finish()
{
    // A copy: the callback may delete this view and its stored callback with it.
    const DismissCallback callback = m_onDismiss;
    if (callback)
        callback();
}

void WelcomeSheetView::pressOptionalButton(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= m_pages.size() || m_optionalSheet)
        return;
    const WelcomeSheetPage &page = m_pages.at(pageIndex);
    if (page.optionalButtonView) {
        presentOptionalView(page.optionalButtonView());
    } else if (page.optionalButtonAction) {
        const std::function<void()> action = page.optionalButtonAction;
        action();
    } else if (page.optionalButtonURL) {
        QDesktopServices::openUrl(*page.optionalButtonURL);
    }
}

void WelcomeSheetView::presentOptionalView(QWidget *view)
{
    auto *sheet = new OptionalViewSheet(view, colorScheme(), this);
    sheet->setObjectName(QStringLiteral("optionalViewSheet"));
    sheet->setCorners(m_context->cornerRadius(),
                      m_context->roundsBottomCorners() ? PanelSurface::Corners::all : PanelSurface::Corners::top);
    connect(sheet, &OptionalViewSheet::closeRequested, this, &WelcomeSheetView::closeOptionalView);
    m_optionalSheet = sheet;
    sheet->present();
    emit optionalViewChanged();
}
