#pragma once

#include "platform/widgets/ViewController.h"

class QLabel;
class QPlainTextEdit;
class RoundedButton;

// The About sheet: the version the command line's --version prints, the data folder's path (plain,
// selectable text) and the licences of the libraries and fonts the package links and ships.
class AboutViewController final : public ViewController
{
    Q_OBJECT

public:
    explicit AboutViewController(QWidget *parent = nullptr);

    // "Pixovera 1.2.3": the application's name and version.
    static QString versionText();
    // The licences as the package lists them (resources/linux/copyright).
    static QString licenceText();

    // Presents the sheet over `from`.
    static AboutViewController *present(ViewController *from);

    QLabel *versionLabel = nullptr;
    QLabel *dataFolderLabel = nullptr;
    QPlainTextEdit *licenceView = nullptr;
    RoundedButton *doneButton = nullptr;

    static constexpr int kSheetWidth = 520;
    static constexpr int kSheetHeight = 480;

protected:
    void viewDidLoad() override;
};
