/*
 * Tests the welcome-sheet content layer under Qt Test: hex colour parsing, JSON decoding of pages
 * and rows with their error codes and notes, pages built in code and through the UI page type,
 * tinted image rendering, and layout metrics. Most slots are data-driven: each *_data slot fills a
 * table, and the matching slot fetches one row's columns by name and checks the code against them.
 * initTestCase runs first and registers a compiled resource holding an asset named "globe", which
 * decodeRows and renderedInTint rely on. main sets up TestEnvironment and a QApplication before
 * running the test object.
 */
#include "TestSupport.h"

#include "ui/common/ImageAssets.h"
#include "ui/onboarding/welcome/ModalWelcomeSheetUIHostingController.h"
#include "ui/onboarding/welcome/OptionalButtonView.h"
#include "ui/onboarding/welcome/UIWelcomeSheetPage.h"
#include "ui/onboarding/welcome/WelcomeSheetHexColor.h"
#include "ui/onboarding/welcome/WelcomeSheetJson.h"
#include "ui/onboarding/welcome/WelcomeSheetMetrics.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPainter>
#include <QProcess>
#include <QResource>
#include <QWidget>

using Kind = WelcomeSheetImage::Kind;

namespace {

// An invalid QVariant marks a colour column where the decoded value must be absent, because
// decodePage compares has_value() against isValid().
QVariant noColor()
{
    return {};
}

// Builds a page object with the fixed title "Hello" and the given rows text, then splices any
// extra members in before the closing brace. For example, page(R"("a": 1)") yields {"title":
// "Hello", "rows": [], "a": 1}. An empty extra adds no comma, so the text stays valid JSON.
QByteArray page(const QByteArray &extra, const QByteArray &rows = "[]")
{
    QByteArray json = "{\"title\": \"Hello\", \"rows\": " + rows;
    if (!extra.isEmpty())
        json += ", " + extra;
    return json + '}';
}

// For failure messages, which are built whether or not the check fails.
template<typename T>
QByteArray problem(const Result<T> &result)
{
    // Reads error() only when ok() is false, so a passing result gives an empty message.
    return result.ok() ? QByteArray() : result.error().describe().toUtf8();
}

// One row with title, content and imageName, reused wherever a rows list needs an entry that
// decodes.
const QByteArray kRow = R"({"title": "Fast", "content": "In seconds.", "imageName": "bolt.fill"})";

} // namespace

// Qt Test runs each private slot in declaration order, and a slot with a _data companion runs once
// per row of that table. m_assets holds the temporary directory behind the registered resource, so
// its files stay on disk for the whole run.
class TestWelcomeSheetContent : public QObject
{
    Q_OBJECT

    QTemporaryDir m_assets;

private slots:
    // Makes an 8x8 red PNG and a .qrc that lists it under the /assets prefix. It then runs rcc in
    // the temporary directory to compile a binary resource and registers it, so ImageAssets can
    // find "globe". If rcc does not finish within 60 seconds or exits non-zero, the whole test
    // case is skipped rather than failed.
    void initTestCase()
    {
        // An application asset that shares its name with a symbol ("globe"), as a compiled resource.
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(m_assets.filePath(QStringLiteral("globe.png"))));
        QFile qrc(m_assets.filePath(QStringLiteral("assets.qrc")));
        QVERIFY(qrc.open(QIODevice::WriteOnly));
        qrc.write(R"(<RCC><qresource prefix="/assets"><file>globe.png</file></qresource></RCC>)");
        qrc.close();
        // rcc is found among Qt's library executables instead of by bare name.
        const QString rcc = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc");
        QProcess process;
        process.setWorkingDirectory(m_assets.path());
        process.start(rcc, {QStringLiteral("--binary"), QStringLiteral("-o"), QStringLiteral("assets.rcc"), QStringLiteral("assets.qrc")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            QSKIP("rcc is not available to build the test asset");
        // Registration reads the .rcc file written just above, so it must come after the process
        // has finished.
        QVERIFY(QResource::registerResource(m_assets.filePath(QStringLiteral("assets.rcc"))));
        // Checks the lookup the decoder uses, so a failure here points at resource registration
        // rather than at decoding.
        QVERIFY(ImageAssets::exists(QStringLiteral("globe")));
    }

    // Pairs each input text with the colour fromHex must return. After trimming, 3, 6 and 8
    // characters are accepted. Any other length gives the fixed colour held in invisible.
    void hexColors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        const QColor invisible = QColor::fromRgb(1, 1, 0, 1);
        QTest::newRow("3 digits") << QStringLiteral("F00") << QColor(255, 0, 0);
        QTest::newRow("3 digits, lower case, number sign") << QStringLiteral("#abc") << QColor(0xAA, 0xBB, 0xCC);
        QTest::newRow("6 digits") << QStringLiteral("#3B82F6") << QColor(0x3B, 0x82, 0xF6);
        // Eight digits put alpha first: 80 is alpha 128, and FF0000 is red.
        QTest::newRow("8 digits, alpha first") << QStringLiteral("80FF0000") << QColor(255, 0, 0, 128);
        // Non-hex characters at both ends are trimmed, and the six characters left choose the RGB
        // layout.
        QTest::newRow("symbols stripped at both ends") << QStringLiteral("  #3B82F6; ") << QColor(0x3B, 0x82, 0xF6);
        // After trimming, "0x123456" is 8 characters long, so it takes the alpha-first layout. It
        // reads as the value 0x00123456, which splits into alpha 0 and red, green, blue 0x12,
        // 0x34, 0x56, giving a fully transparent colour.
        QTest::newRow("0x prefix counts towards the length") << QStringLiteral("0x123456") << QColor(0x12, 0x34, 0x56, 0);
        // The length of 6 picks the RGB layout, but only "12" is read. The value 0x000012
        // therefore puts 0x12 in blue and zero in red and green.
        QTest::newRow("reading stops at the first non-digit") << QStringLiteral("#12XY56") << QColor(0, 0, 0x12);
        QTest::newRow("5 digits") << QStringLiteral("12345") << invisible;
        QTest::newRow("2 digits") << QStringLiteral("#12") << invisible;
        QTest::newRow("letters only") << QStringLiteral("zz") << invisible;
        QTest::newRow("10 digits") << QStringLiteral("#1234567890") << invisible;
        QTest::newRow("empty") << QString() << invisible;
        // Length alone decides acceptance: six letters that are not hex read as the value 0, which
        // gives opaque black rather than the invisible colour.
        QTest::newRow("6 letters that are not hex") << QStringLiteral("#GGGGGG") << QColor(0, 0, 0);
    }

    // Compares rgba(), so alpha counts as well. It also requires the Rgb spec, so a colour with
    // the same channels in another spec would still fail.
    void hexColors()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        const QColor color = WelcomeSheetHexColor::fromHex(text);
        QCOMPARE(color.rgba(), expected.rgba());
        QCOMPARE(color.spec(), QColor::Rgb);
    }

    // Each row gives a page document and its expected outcome. An errorCode of 0 means decoding
    // must succeed and the later columns are checked. Any other value is the expected error code,
    // and the later columns are then ignored. isShowingOptionalButton is the decoded flag, and
    // showsOptionalButton is the derived answer, which the rows show needs both the flag and a
    // title.
    void decodePage_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("errorCode"); // 0: decodes
        QTest::addColumn<QString>("mainButtonTitle");
        QTest::addColumn<QVariant>("accentColor");
        QTest::addColumn<QVariant>("backgroundColor");
        QTest::addColumn<bool>("isShowingOptionalButton");
        QTest::addColumn<bool>("showsOptionalButton");
        QTest::addColumn<QVariant>("optionalButtonURL");

        const QString cont = QStringLiteral("Continue");
        const QVariant invisible = QColor::fromRgb(1, 1, 0, 1);
        // The baseline has only the required keys: the main button falls back to Continue, no
        // colours are set, and with neither a title nor a flag the flag reads false.
        QTest::newRow("title and rows only") << page({}) << 0 << cont << noColor() << noColor() << false << false << QVariant();
        QTest::newRow("everything") << page("\"mainButtonTitle\": \"Go\", \"accentColor\": \"#F00\", "
                                            "\"backgroundColor\": \"#000000\", \"optionalButtonTitle\": \"More\", "
                                            "\"optionalButtonURL\": \"https://example.com/more\", "
                                            "\"isShowingOptionalButton\": true",
                                            "[" + kRow + "]")
                                    << 0 << QStringLiteral("Go") << QVariant(QColor(255, 0, 0)) << QVariant(QColor(0, 0, 0))
                                    << true << true << QVariant(QUrl(QStringLiteral("https://example.com/more")));
        // With the flag absent, the decoded flag follows the title: it is true here, where a title
        // exists, and false in the baseline row.
        QTest::newRow("optional title without the flag shows it")
            << page(R"("optionalButtonTitle": "More")") << 0 << cont << noColor() << noColor() << true << true << QVariant();
        // A true flag alone shows nothing, because showsOptionalButton also needs a title.
        QTest::newRow("flag without a title shows nothing")
            << page(R"("isShowingOptionalButton": true)") << 0 << cont << noColor() << noColor() << true << false << QVariant();
        QTest::newRow("flag false hides a titled button")
            << page(R"("optionalButtonTitle": "More", "isShowingOptionalButton": false)") << 0 << cont << noColor()
            << noColor() << false << false << QVariant();
        // A flag that is not a boolean counts as absent, so with a title present it reads true.
        QTest::newRow("flag of the wrong type reads as missing")
            << page(R"("optionalButtonTitle": "More", "isShowingOptionalButton": "no")") << 0 << cont << noColor()
            << noColor() << true << true << QVariant();
        // A main button title of the wrong type falls back to Continue without failing the page.
        QTest::newRow("main button title of the wrong type") << page(R"("mainButtonTitle": 7)") << 0 << cont << noColor()
                                                             << noColor() << false << false << QVariant();
        QTest::newRow("colour of the wrong type is none") << page(R"("accentColor": 255, "backgroundColor": null)") << 0
                                                          << cont << noColor() << noColor() << false << false << QVariant();
        // Each colour is decoded on its own, so an array for the background leaves the accent
        // intact.
        QTest::newRow("unreadable background keeps the accent")
            << page("\"accentColor\": \"#00FF00\", \"backgroundColor\": [\"#000\"]") << 0 << cont
            << QVariant(QColor(0, 255, 0)) << noColor() << false << false << QVariant();
        // A colour text of a bad length is still kept, as the invisible colour, rather than
        // dropped.
        QTest::newRow("bad colour texts read as the invisible colour")
            << page("\"accentColor\": \"#12\", \"backgroundColor\": \"zz\"") << 0 << cont << invisible << invisible << false
            << false << QVariant();
        // Only http and https addresses survive. An empty text, plain words or other schemes leave
        // the address absent without failing the page.
        QTest::newRow("empty address") << page(R"("optionalButtonURL": "")") << 0 << cont << noColor() << noColor() << false
                                       << false << QVariant();
        QTest::newRow("text that is no address") << page(R"("optionalButtonURL": "not an address")") << 0 << cont
                                                 << noColor() << noColor() << false << false << QVariant();
        QTest::newRow("file address refused") << page("\"optionalButtonURL\": \"file:///etc/passwd\"") << 0 << cont
                                              << noColor() << noColor() << false << false << QVariant();
        QTest::newRow("script address refused") << page(R"x("optionalButtonURL": "javascript:alert(1)")x") << 0 << cont
                                                << noColor() << noColor() << false << false << QVariant();
        // Unknown keys do not fail decoding; notesName shows that they produce notes instead.
        QTest::newRow("unknown keys are ignored") << page(R"("subtitle": "x", "pages": [])") << 0 << cont << noColor()
                                                 << noColor() << false << false << QVariant();

        // From here on every row expects a failure. errorCode holds the WelcomeSheetJson code, and
        // the remaining columns are placeholders.
        const int missing = WelcomeSheetJson::KeyNotFound;
        const int mismatch = WelcomeSheetJson::TypeMismatch;
        const QVariant none;
        QTest::newRow("no title") << QByteArray(R"({"rows": []})") << missing << cont << none << none << false << false << none;
        QTest::newRow("title not a string") << QByteArray(R"({"title": 1, "rows": []})") << mismatch << cont << none << none
                                            << false << false << none;
        QTest::newRow("no rows") << QByteArray(R"({"title": "Hello"})") << missing << cont << none << none << false << false
                                 << none;
        // A rows value that is an object, not an array, is a type mismatch rather than a missing
        // key.
        QTest::newRow("rows not a list") << page({}, "{}") << mismatch << cont << none << none << false << false << none;
        QTest::newRow("row without content") << page({}, R"([{"title": "a", "imageName": "globe"}])") << missing << cont
                                             << none << none << false << false << none;
        QTest::newRow("row without image name") << page({}, R"([{"title": "a", "content": "b"}])") << missing << cont
                                                << none << none << false << false << none;
        QTest::newRow("row not an object") << page({}, R"(["a"])") << mismatch << cont << none << none << false << false
                                           << none;
    }

    // Parses the row's text and decodes its single object. On failure it checks the error's domain
    // and code, then returns before fetching the unused columns. On success the title must be
    // Hello, and each optional is compared first by presence and then by value only when present.
    // The action and view must be empty after decoding.
    void decodePage()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, errorCode);
        const QJsonDocument document = QJsonDocument::fromJson(json);
        // Guards the test data: every row's text must parse to a JSON object before decodePage is
        // called.
        QVERIFY(document.isObject());
        const Result<WelcomeSheetPage> decoded = WelcomeSheetJson::decodePage(document.object());
        if (errorCode != 0) {
            QVERIFY(!decoded.ok());
            QCOMPARE(decoded.error().domain(), QStringLiteral("WelcomeSheetJson"));
            QCOMPARE(decoded.error().code(), errorCode);
            return;
        }
        QVERIFY2(decoded.ok(), problem(decoded).constData());
        const WelcomeSheetPage &page = decoded.value();
        QFETCH(QString, mainButtonTitle);
        QFETCH(QVariant, accentColor);
        QFETCH(QVariant, backgroundColor);
        QFETCH(bool, isShowingOptionalButton);
        QFETCH(bool, showsOptionalButton);
        QFETCH(QVariant, optionalButtonURL);
        QCOMPARE(page.title, QStringLiteral("Hello"));
        QCOMPARE(page.mainButtonTitle, mainButtonTitle);
        QCOMPARE(page.accentColor.has_value(), accentColor.isValid());
        if (page.accentColor)
            QCOMPARE(page.accentColor->rgba(), accentColor.value<QColor>().rgba());
        QCOMPARE(page.backgroundColor.has_value(), backgroundColor.isValid());
        if (page.backgroundColor)
            QCOMPARE(page.backgroundColor->rgba(), backgroundColor.value<QColor>().rgba());
        QCOMPARE(page.isShowingOptionalButton, isShowingOptionalButton);
        QCOMPARE(page.showsOptionalButton(), showsOptionalButton);
        QCOMPARE(page.optionalButtonURL.has_value(), optionalButtonURL.isValid());
        if (page.optionalButtonURL)
            QCOMPARE(*page.optionalButtonURL, optionalButtonURL.toUrl());
        QVERIFY(!page.optionalButtonAction);
        QVERIFY(!page.optionalButtonView);
    }

    // Decodes three rows through decodePages with a notes list. Row A's image name matches the
    // asset registered in initTestCase. Row B's accentColor of false is dropped without error. Row
    // C names no known symbol, yet it still decodes as a symbol and leaves a note naming it.
    void decodeRows()
    {
        const QByteArray rows = "[{\"title\": \"A\", \"content\": \"a\", \"imageName\": \"globe\", \"accentColor\": \"#0000FF\"}, {\"title\": \"B\", \"content\": \"b\", \"imageName\": \"sparkles\", \"accentColor\": false}, {\"title\": \"C\", \"content\": \"c\", \"imageName\": \"no.such.symbol\"}]";
        QStringList notes;
        const Result<QList<WelcomeSheetPage>> decoded = WelcomeSheetJson::decodePages(page({}, rows), &notes);
        QVERIFY(decoded.ok());
        // All three rows sit on the one page built by page(), so first() reaches them.
        const QList<WelcomeSheetPageRow> &decodedRows = decoded.value().first().rows;
        QCOMPARE(decodedRows.size(), 3);
        QCOMPARE(decodedRows[0].title, QStringLiteral("A"));
        QCOMPARE(decodedRows[0].content, QStringLiteral("a"));
        // An asset wins over a symbol of the same name.
        QCOMPARE(decodedRows[0].image.kind(), Kind::asset);
        QCOMPARE(decodedRows[0].accentColor->rgba(), QColor(0, 0, 255).rgba());
        QCOMPARE(decodedRows[1].image.kind(), Kind::symbol);
        QCOMPARE(decodedRows[1].image.name(), QStringLiteral("sparkles"));
        QVERIFY(!decodedRows[1].accentColor);
        QCOMPARE(decodedRows[2].image.kind(), Kind::symbol);
        QVERIFY(notes.join(QLatin1Char('\n')).contains(QStringLiteral("no.such.symbol")));
    }

    // decodePages accepts either an array of page objects or one bare page object. errorMentions
    // is text that the error description must contain, and it shows that failures are located by
    // 1-based page and row numbers.
    void decodePages_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QString>("errorMentions");
        QTest::newRow("array of pages") << "[" + page({}) + "," + page({}, "[" + kRow + "]") + "]" << 0 << 2 << QString();
        QTest::newRow("a single page object") << page({}) << 0 << 1 << QString();
        // An empty array is a success with zero pages, not an error.
        QTest::newRow("empty list") << QByteArray("[]") << 0 << 0 << QString();
        QTest::newRow("malformed") << QByteArray(R"([{"title": "Hello", "rows": [)") << int(WelcomeSheetJson::DataCorrupted)
                                   << 0 << QStringLiteral("not valid JSON");
        QTest::newRow("not JSON at all") << QByteArray("title: Hello") << int(WelcomeSheetJson::DataCorrupted) << 0
                                         << QStringLiteral("not valid JSON");
        // A top-level JSON string is reported as DataCorrupted with the same wording as text that
        // does not parse.
        QTest::newRow("a bare string") << QByteArray(R"("Hello")") << int(WelcomeSheetJson::DataCorrupted) << 0
                                       << QStringLiteral("not valid JSON");
        // One failing page fails the whole list, and the error names its position.
        QTest::newRow("one bad page fails the list")
            << "[" + page({}) + R"(, {"rows": []}])" << int(WelcomeSheetJson::KeyNotFound) << 0 << QStringLiteral("page 2");
        // The second row has only a title, so the missing content key is reported as KeyNotFound
        // at "page 1, row 2".
        QTest::newRow("bad row is located") << "[" + page({}, "[" + kRow + R"(, {"title": "x"}])") + "]"
                                            << int(WelcomeSheetJson::KeyNotFound) << 0 << QStringLiteral("page 1, row 2");
        QTest::newRow("a page that is not an object") << QByteArray("[1]") << int(WelcomeSheetJson::TypeMismatch) << 0
                                                      << QStringLiteral("page 1");
    }

    // Unlike decodePage, this slot decodes from raw bytes, so parse failures are covered too. On
    // failure the description must contain errorMentions, and problem() puts the full description
    // into the failure message.
    void decodePages()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, errorCode);
        QFETCH(int, pageCount);
        QFETCH(QString, errorMentions);
        const Result<QList<WelcomeSheetPage>> decoded = WelcomeSheetJson::decodePages(json);
        if (errorCode != 0) {
            QVERIFY(!decoded.ok());
            QCOMPARE(decoded.error().code(), errorCode);
            QVERIFY2(decoded.error().describe().contains(errorMentions), problem(decoded).constData());
            return;
        }
        QVERIFY2(decoded.ok(), problem(decoded).constData());
        QCOMPARE(decoded.value().size(), pageCount);
    }

    // Notes are warnings collected while decoding still succeeds, and each row names one note that
    // must appear. The rows cover unknown keys on a page and on a row, a colour of the wrong
    // length and an address with a refused scheme. Each note quotes the key and the offending
    // value.
    void notesName_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("note");
        QTest::newRow("unknown page key") << page(R"("subtitle": "x")") << QStringLiteral("page 1: unknown key \"subtitle\"");
        QTest::newRow("unknown row key") << page({}, R"([{"title": "a", "content": "b", "imageName": "globe", "icon": 1}])")
                                         << QStringLiteral("page 1, row 1: unknown key \"icon\"");
        QTest::newRow("colour of a bad length") << page("\"accentColor\": \"#12\"")
                                                << QStringLiteral("\"accentColor\" \"#12\" is not 3, 6 or 8 hex digits");
        QTest::newRow("address refused") << page("\"optionalButtonURL\": \"ftp://example.com\"")
                                         << QStringLiteral("\"optionalButtonURL\" \"ftp://example.com\" is not an http or https address");
    }

    // Joins all notes into one text, so the check passes wherever the note falls in the list. The
    // joined notes also become the failure message.
    void notesName()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, note);
        QStringList notes;
        QVERIFY(WelcomeSheetJson::decodePages(json, &notes).ok());
        QVERIFY2(notes.join(QLatin1Char('\n')).contains(note), qPrintable(notes.join(QLatin1Char('\n'))));
    }

    // Up to 2,000 characters a text and 200 rows a page decode whole; one more of either is refused.
    void largeDocuments_data()
    {
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("at the limits") << 2000 << 200 << true;
        // Every title, content and the main button title take the given length, so one row is
        // enough to exceed the text limit.
        QTest::newRow("text too long") << 2001 << 1 << false;
        // Short texts keep the row-count case apart from the text limit.
        QTest::newRow("too many rows") << 10 << 201 << false;
    }

    // Builds the document with QJsonObject rather than text, so the sizes are exact. Both kinds of
    // refusal are expected to carry the same error code.
    void largeDocuments()
    {
        QFETCH(int, textLength);
        QFETCH(int, rowCount);
        QFETCH(bool, decodes);
        const QString longText(textLength, QLatin1Char('w'));
        QJsonArray rows;
        for (int index = 0; index < rowCount; ++index)
            rows.append(QJsonObject{{QStringLiteral("title"), longText}, {QStringLiteral("content"), longText},
                                    {QStringLiteral("imageName"), QStringLiteral("globe")}});
        const QJsonObject object{{QStringLiteral("title"), longText}, {QStringLiteral("rows"), rows},
                                 {QStringLiteral("mainButtonTitle"), longText}};
        const Result<QList<WelcomeSheetPage>> decoded = WelcomeSheetJson::decodePages(QJsonDocument(object).toJson());
        QCOMPARE(decoded.ok(), decodes);
        if (!decodes) {
            QCOMPARE(decoded.error().code(), 4880);
            return;
        }
        QCOMPARE(decoded.value().first().rows.size(), rowCount);
        // Compares the last row's content in full, showing that nothing was cut short at the
        // limit.
        QCOMPARE(decoded.value().first().rows.last().content, longText);
        QCOMPARE(decoded.value().first().title, longText);
    }

    void freshIds()
    {
        // The text holds two pages, the first with two rows, so each decoding yields 2 page ids
        // and 2 row ids.
        const QByteArray json = "[" + page({}, "[" + kRow + "," + kRow + "]") + "," + page({}) + "]";
        const QList<WelcomeSheetPage> first = WelcomeSheetJson::decodePages(json).value();
        const QList<WelcomeSheetPage> second = WelcomeSheetJson::decodePages(json).value();
        QSet<QUuid> ids;
        for (const QList<WelcomeSheetPage> &pages : {first, second}) {
            for (const WelcomeSheetPage &page : pages) {
                ids.insert(page.id);
                for (const WelcomeSheetPageRow &row : page.rows)
                    ids.insert(row.id);
            }
        }
        // Two decodings of the same text give 4 ids each, so 8 distinct ids means every page and
        // row gets a new id on each decoding, even for identical input.
        QCOMPARE(ids.size(), 8);
        // None of the ids may be the null QUuid.
        QVERIFY(!ids.contains(QUuid()));
    }

    // Decodes the example document kept with the project, found relative to the test source by
    // QFINDTESTDATA. It must decode with no notes. Each page needs at least one row, every row's
    // image name must be a known symbol, and the page titles must match in order.
    void exampleFile()
    {
        QFile file(QFINDTESTDATA("../../examples/welcome-sheet.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList notes;
        const Result<QList<WelcomeSheetPage>> pages = WelcomeSheetJson::decodePages(file.readAll(), &notes);
        QVERIFY2(pages.ok(), problem(pages).constData());
        QStringList titles;
        for (const WelcomeSheetPage &page : pages.value()) {
            titles.append(page.title);
            QVERIFY(!page.rows.isEmpty());
            for (const WelcomeSheetPageRow &row : page.rows)
                QVERIFY2(WelcomeSheetImage::symbolExists(row.image.name()), qPrintable(row.image.name()));
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("Fast Art Generation"), QStringLiteral("Fine-Tuned Styles"),
                                      QStringLiteral("Global Feed")}));
        QVERIFY2(notes.isEmpty(), qPrintable(notes.join(QLatin1Char('\n'))));
    }

    // Covers pages and rows built in code rather than decoded. build leaves the flag true and the
    // main button title at Continue, yet without an optional title showsOptionalButton is false.
    // Adding a title through Options is enough to show the button, and each build call gives the
    // page a new id.
    void builtInCode()
    {
        const WelcomeSheetPageRow row = WelcomeSheetPageRow::withSymbol(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("globe"));
        QCOMPARE(row.image.kind(), Kind::symbol);
        QVERIFY(!row.accentColor);
        QVERIFY(!row.id.isNull());

        const WelcomeSheetPage plain = WelcomeSheetPage::build(QStringLiteral("T"), {row});
        QCOMPARE(plain.mainButtonTitle, QStringLiteral("Continue"));
        QVERIFY(plain.isShowingOptionalButton);
        QVERIFY(!plain.showsOptionalButton());
        WelcomeSheetPage::Options options;
        options.optionalButtonTitle = QStringLiteral("More");
        const WelcomeSheetPage titled = WelcomeSheetPage::build(QStringLiteral("T"), {row}, options);
        QVERIFY(titled.showsOptionalButton());
        QVERIFY(plain.id != titled.id);
    }

    // A default UIWelcomeSheetPage starts with its flag false, unlike build, which sets it true.
    // All of its optional members start empty, and a default row has no text, image or accent.
    void uiPageDefaults()
    {
        const UIWelcomeSheetPage page;
        QCOMPARE(page.title(), QString());
        QVERIFY(page.rows().isEmpty());
        QCOMPARE(page.mainButtonTitle(), QStringLiteral("Continue"));
        QVERIFY(!page.accentColor() && !page.backgroundColor());
        QVERIFY(!page.isShowingOptionalButton());
        QVERIFY(!page.optionalButtonTitle() && !page.optionalButtonURL() && !page.optionalButtonAction());
        QVERIFY(!page.optionalButtonView());
        const UIWelcomeSheetPageRow row;
        QVERIFY(row.title().isEmpty() && row.content().isEmpty() && row.image().isNull() && !row.accentColor());
    }

    // urlText is passed to setOptionalButtonURL as text, and only the https row should come out as
    // an address.
    void uiPageConversion_data()
    {
        QTest::addColumn<QString>("urlText");
        QTest::addColumn<QVariant>("url");
        QTest::newRow("web address") << QStringLiteral("https://example.com/a") << QVariant(QUrl(QStringLiteral("https://example.com/a")));
        QTest::newRow("empty") << QString() << QVariant();
        QTest::newRow("not an address") << QStringLiteral("::") << QVariant();
        QTest::newRow("another scheme") << QStringLiteral("file:///tmp/run.sh") << QVariant();
    }

    // Fills a UI page through its setters with a symbol row, a bitmap row and every button
    // setting, then converts it. It checks the colours, the address filtering, the action, the row
    // image kinds and that rows and conversions each get their own id.
    void uiPageConversion()
    {
        QFETCH(QString, urlText);
        QFETCH(QVariant, url);
        UIWelcomeSheetPageRow symbolRow;
        symbolRow.setTitle(QStringLiteral("Symbol"));
        symbolRow.setContent(QStringLiteral("tinted like a symbol"));
        symbolRow.setImage(WelcomeSheetImage::systemSymbolImage(QStringLiteral("heart.fill")));
        symbolRow.setAccentColor(QColor(Qt::magenta));
        UIWelcomeSheetPageRow bitmapRow;
        QImage bitmap(4, 4, QImage::Format_ARGB32);
        bitmap.fill(Qt::green);
        bitmapRow.setImage(bitmap);

        UIWelcomeSheetPage page;
        page.setTitle(QStringLiteral("Page"));
        page.setRows({symbolRow, bitmapRow});
        page.setMainButtonTitle(QStringLiteral("Next"));
        page.setBackgroundColor(QColor(Qt::black));
        page.setShowingOptionalButton(false);
        page.setOptionalButtonTitle(QStringLiteral("More"));
        page.setOptionalButtonURL(urlText);
        int actions = 0;
        // The action captures the counter by reference, so calling the converted action must raise
        // it to 1. That proves the callable set on the UI page is the one carried over.
        page.setOptionalButtonAction([&actions] { ++actions; });

        const WelcomeSheetPage converted = page.toWelcomeSheetPage();
        QCOMPARE(converted.title, QStringLiteral("Page"));
        QCOMPARE(converted.mainButtonTitle, QStringLiteral("Next"));
        QVERIFY(!converted.accentColor);
        QCOMPARE(converted.backgroundColor->rgba(), QColor(Qt::black).rgba());
        // The flag is not read: a titled optional button shows.
        QVERIFY(converted.showsOptionalButton());
        QCOMPARE(converted.optionalButtonURL.has_value(), url.isValid());
        if (converted.optionalButtonURL)
            QCOMPARE(*converted.optionalButtonURL, url.toUrl());
        QVERIFY(converted.optionalButtonAction);
        converted.optionalButtonAction();
        QCOMPARE(actions, 1);
        QCOMPARE(converted.rows.size(), 2);
        QCOMPARE(converted.rows[0].image.kind(), Kind::symbol);
        QCOMPARE(converted.rows[0].image.name(), QStringLiteral("heart.fill"));
        QCOMPARE(converted.rows[0].accentColor->rgba(), QColor(Qt::magenta).rgba());
        QCOMPARE(converted.rows[1].image.kind(), Kind::bitmap);
        QVERIFY(converted.rows[0].id != converted.rows[1].id);
        // Converting the same UI page again gives a new page id.
        QVERIFY(page.toWelcomeSheetPage().id != converted.id);
    }

    // The caller creates and owns the widget. The converted page returns a wrapper that takes the
    // widget as its child, and deleting the wrapper must detach the widget rather than destroy it,
    // so the caller can still delete it. QPointer tracks only the wrapper.
    void wrappedViewGoesBackToItsOwner()
    {
        auto *owned = new QWidget;
        owned->setObjectName(QStringLiteral("owned"));
        UIWelcomeSheetPage page;
        page.setOptionalButtonView(owned);
        const WelcomeSheetPage converted = page.toWelcomeSheetPage();
        QVERIFY(converted.optionalButtonView);
        QPointer<QWidget> wrapper = converted.optionalButtonView();
        QCOMPARE(owned->parentWidget(), wrapper.data());
        delete wrapper.data();
        QVERIFY(owned->parent() == nullptr);
        delete owned;
    }

    // Rendering paints the image's shape in the given tint at the requested size. The centre of a
    // 48x48 heart is exactly the tint, and its corner is transparent. The red asset comes out in
    // the tint at its centre. Unknown symbol names, and names holding path segments, render as
    // null images.
    void renderedInTint()
    {
        const QColor tint(0x22, 0xC5, 0x5E);
        const QImage symbol = WelcomeSheetImage::symbol(QStringLiteral("heart.fill")).rendered(tint, QSize(48, 48));
        QCOMPARE(symbol.size(), QSize(48, 48));
        QCOMPARE(symbol.pixelColor(24, 24).rgba(), tint.rgba());
        QCOMPARE(symbol.pixelColor(0, 0).alpha(), 0);
        // An asset drawn as a template: its shape in the tint, whatever its own colours.
        const QImage asset = WelcomeSheetImage::asset(QStringLiteral("globe")).rendered(tint, QSize(16, 16));
        QCOMPARE(asset.pixelColor(8, 8).rgba(), tint.rgba());
        QVERIFY(WelcomeSheetImage::symbol(QStringLiteral("no.such.symbol")).rendered(tint, QSize(16, 16)).isNull());
        QVERIFY(WelcomeSheetImage::symbol(QStringLiteral("../../assets/globe")).rendered(tint, QSize(16, 16)).isNull());
    }

    // Each row gives a screen size in points, its scale factor and whether it is a tablet, then
    // the expected metrics and sheet size. Expected values are written as formulas: on the
    // 568-point phone, 320 / 1.3 gives a scaled width of about 246.15, and 568 / 1.5 gives a sheet
    // about 378.67 points high.
    void metrics_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<qreal>("sideInset");
        QTest::addColumn<qreal>("scaledWidth");
        QTest::addColumn<qreal>("sectionSpacing");
        QTest::addColumn<QSizeF>("sheetSize");
        // Side inset can be negative: -10 on this smallest phone.
        QTest::newRow("568 phone") << QSizeF(320, 568) << 2.0 << false << -10.0 << 320 / 1.3 << 30.0 << QSizeF(320 / 1.3, 568 / 1.5);
        QTest::newRow("736 phone") << QSizeF(414, 736) << 3.0 << false << 20.0 << 414 / 1.3 << 60.0 << QSizeF(414 / 1.3, 736 / 1.5);
        QTest::newRow("2688 pixels high") << QSizeF(414, 896) << 3.0 << false << 20.0 << 414 / 1.3 << 60.0
                                          << QSizeF(414 / 1.3, 896 / 1.5);
        QTest::newRow("2340 pixels high") << QSizeF(375, 780) << 3.0 << false << 0.0 << 375 / 1.3 << 30.0
                                          << QSizeF(375 / 1.3, 780 / 1.5);
        // At scale 1 this row expects a fixed width of 300 rather than a ratio of the screen
        // width.
        QTest::newRow("desktop phone") << QSizeF(390, 844) << 1.0 << false << 0.0 << 300.0 << 60.0 << QSizeF(300, 844 / 1.5);
        // 1133 / 1.7 is about 666.47, the height that sheetHeightOn1133 pins separately.
        QTest::newRow("744 tablet") << QSizeF(744, 1133) << 2.0 << true << 80.0 << 620.0 << 60.0 << QSizeF(620, 1133 / 1.7);
        QTest::newRow("768 tablet") << QSizeF(768, 1024) << 2.0 << true << 80.0 << 640.0 << 60.0 << QSizeF(640, 1024 / 1.5);
        QTest::newRow("810 tablet") << QSizeF(810, 1080) << 2.0 << true << 80.0 << 810 / 1.3 << 60.0 << QSizeF(810 / 1.3, 720);
        QTest::newRow("820 tablet") << QSizeF(820, 1180) << 2.0 << true << 80.0 << 820 / 1.35 << 60.0
                                    << QSizeF(820 / 1.35, 1180 / 1.6);
        QTest::newRow("1366 tablet, 2732 pixels high") << QSizeF(1024, 1366) << 2.0 << true << 20.0 << 1024 / 1.65 << 60.0
                                     << QSizeF(1024 / 1.65, 1366 / 1.65);
    }

    // bottomSidePadding is always checked as sideInset plus 15, so on the 568 phone it is 5.
    // sheetSize is a static function on the hosting controller and takes the same Screen value as
    // the metrics.
    void metrics()
    {
        QFETCH(QSizeF, screen);
        QFETCH(qreal, scale);
        QFETCH(bool, tablet);
        QFETCH(qreal, sideInset);
        QFETCH(qreal, scaledWidth);
        QFETCH(qreal, sectionSpacing);
        QFETCH(QSizeF, sheetSize);
        const WelcomeSheetMetrics::Screen device{screen, scale, tablet};
        const WelcomeSheetMetrics metrics(device);
        QCOMPARE(metrics.sideInset(), sideInset);
        QCOMPARE(metrics.bottomSidePadding(), sideInset + 15);
        QCOMPARE(metrics.scaledWidth(), scaledWidth);
        QCOMPARE(metrics.sectionSpacing(), sectionSpacing);
        QCOMPARE(ModalWelcomeSheetUIHostingController::sheetSize(device), sheetSize);
    }

    // Checks the 744x1133 tablet height against a literal decimal. 1133 / 1.7 is 666.4706, within
    // 0.005 of 666.47, so the ratio is confirmed independently of the formula in the table.
    void sheetHeightOn1133()
    {
        const QSizeF size = ModalWelcomeSheetUIHostingController::sheetSize({QSizeF(744, 1133), 2, true});
        QVERIFY(qAbs(size.height() - 666.47) < 0.005);
    }
};

// main is written by hand, so TestEnvironment is set up before the QApplication is created.
// QTEST_SET_MAIN_SOURCE_PATH records the source location that QFINDTESTDATA in exampleFile
// searches from.
int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    TestWelcomeSheetContent test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_welcomesheetcontent.moc"
