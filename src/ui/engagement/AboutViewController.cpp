/*
 * Builds the About sheet and presents it over another screen. versionText and licenceText supply
 * the sheet's text: the application's name and version, and the licence resource. present wraps
 * the sheet in a fixed-size form sheet. viewDidLoad lays out the title, version, data folder,
 * licences and a Done button, and hands Palette::bind the colour updates for the sheet and its
 * button.
 */
#include "ui/engagement/AboutViewController.h"

#include "platform/DeploymentSettings.h"
#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/Palette.h"
#include "ui/common/Fonts.h"
#include "ui/common/RoundedButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

AboutViewController::AboutViewController(QWidget *parent)
    : ViewController(parent)
{
    setAccessibleName(tr("About Pixovera"));
}

QString AboutViewController::versionText()
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

QString AboutViewController::licenceText()
{
    QFile file(QStringLiteral(":/licences/copyright"));
    // A missing resource leaves the licence view empty rather than failing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

AboutViewController *AboutViewController::present(ViewController *from)
{
    if (!from)
        return nullptr;
    auto *about = new AboutViewController;
    // If presenting is refused, the sheet is deleted here and the caller gets null, so a non-null
    // result is always on screen.
    if (!from->present(about, std::make_unique<FormSheetPresentation>(QSize(kSheetWidth, kSheetHeight)), true)) {
        delete about;
        return nullptr;
    }
    return about;
}

void AboutViewController::viewDidLoad()
{
    // Lets the Window colour set by the palette closure fill the sheet's background.
    setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(8);

    auto *title = new QLabel(tr("About Pixovera"), this);
    title->setFont(Fonts::named(QStringLiteral("Avenir-Black"), 24));
    layout->addWidget(title);

    versionLabel = new QLabel(versionText(), this);
    versionLabel->setTextFormat(Qt::PlainText);
    versionLabel->setFont(Fonts::system(14));
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(versionLabel);

    auto *folderTitle = new QLabel(tr("Data folder"), this);
    folderTitle->setFont(Fonts::system(13, QFont::Bold));
    layout->addWidget(folderTitle);
    // A path holds whatever the user's names hold: plain text, never markup.
    dataFolderLabel = new QLabel(QDir::toNativeSeparators(DeploymentSettings::dataDirectory()), this);
    dataFolderLabel->setTextFormat(Qt::PlainText);
    dataFolderLabel->setWordWrap(true);
    dataFolderLabel->setFont(Fonts::system(13));
    dataFolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    dataFolderLabel->setFocusPolicy(Qt::StrongFocus);
    dataFolderLabel->setAccessibleName(tr("Data folder"));
    layout->addWidget(dataFolderLabel);

    auto *licenceTitle = new QLabel(tr("Licences"), this);
    licenceTitle->setFont(Fonts::system(13, QFont::Bold));
    layout->addWidget(licenceTitle);
    licenceView = new QPlainTextEdit(this);
    licenceView->setReadOnly(true);
    licenceView->setPlainText(licenceText());
    licenceView->setFont(Fonts::system(12));
    licenceView->setAccessibleName(tr("Licences"));
    // The stretch factor gives the licence view all the height that is left over.
    layout->addWidget(licenceView, 1);

    doneButton = new RoundedButton(tr("Done"), Qt::white, Qt::black, this);
    doneButton->setTitleFont(Fonts::system(15, QFont::Bold));
    doneButton->setCornerRadius(8);
    doneButton->setFixedHeight(36);
    doneButton->setMinimumWidth(100);
    // Done dismisses the sheet through its own presentation, with animation.
    connect(doneButton, &RoundedButton::clicked, this, [this] { dismiss(true); });
    layout->addWidget(doneButton, 0, Qt::AlignRight);

    Palette::bind(this, [this, title] {
        const Palette::Colors &colours = Palette::current();
        QPalette sheet = palette();
        sheet.setColor(QPalette::Window, colours.elevated);
        sheet.setColor(QPalette::WindowText, colours.label);
        sheet.setColor(QPalette::Text, colours.label);
        sheet.setColor(QPalette::Base, colours.groupedFill);
        setPalette(sheet);
        // The title's colour is set with a style sheet, which overrides the palette's WindowText
        // for that label.
        title->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(colours.label)));
        // The button's colours come from the palette here, replacing the black and white it was
        // created with.
        doneButton->setColors(colours.primaryButtonTitle, colours.primaryButton);
    });
}
