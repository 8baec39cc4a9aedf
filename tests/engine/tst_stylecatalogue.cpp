/*
 * Pins the style catalogue to a fixed order of eighteen patterns, checking for each position its
 * name, type, bundled resource, kind name, fal model, Together output format and whether OpenAI
 * may serve it. It also checks the exact prompt text each type wraps around the user's words, the
 * feed lookup by display name, lookup by number or name, and the default sample. Remote
 * configuration is shared by the whole process, so every test function ends by activating an empty
 * set, and the one test that sets a remote switch sees only its own value.
 */
#include "TestSupport.h"

#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engine/Generation.h"
#include "engine/StyleCatalogue.h"

using namespace StyleCatalogue;

// Lets PatternType be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(PatternType)

class TestStyleCatalogue : public QObject
{
    Q_OBJECT

private:
    // Replaces the whole active remote set, so any key left out of entries reads as absent rather
    // than keeping an earlier value.
    void setRemote(QHash<QString, QString> entries) { RemoteConfigManager::shared().config.activate(std::move(entries)); }

private slots:
    // Runs after each test function and clears remote values, so catalogue() and the model checks
    // see the defaults.
    void cleanup() { setRemote({}); }

    void catalogue_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<PatternType>("type");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<QString>("falModel");
        QTest::addColumn<QString>("format");

        const QString schnell = QStringLiteral("fal-ai/flux-1/schnell");
        const QString flash = QStringLiteral("fal-ai/flux-2/flash");
        const QString turbo = QStringLiteral("fal-ai/z-image/turbo");
        // Each row's tag is the pattern's display name, so a failure names the pattern. Only three
        // fal models recur; Invite alone uses its own model.
        auto row = [](int position, const char *name, PatternType type, const char *resource, const char *kind,
                      const QString &model, const char *format) {
            QTest::newRow(name) << position << QString::fromUtf8(name) << type << QString::fromUtf8(resource)
                                << QString::fromUtf8(kind) << model << QString::fromUtf8(format);
        };
        // Normal's resource is a .jpg, while the feed lookup below gives chatgpt.png unless nsfw
        // is true.
        row(0, "Normal", PatternType::plain, "chatgpt.jpg", "Normal", turbo, "jpeg");
        row(1, "Logo", PatternType::logo, "logo.png", "Logo", flash, "png");
        row(2, "Watercolor", PatternType::watercolor, "watercolor.jpg", "Watercolor", schnell, "jpeg");
        row(3, "Cartoon", PatternType::pixar, "pixar.jpeg", "Cartoon", schnell, "jpeg");
        row(4, "Cinema", PatternType::cinema, "cinema.jpeg", "Cinema", schnell, "jpeg");
        row(5, "GTA", PatternType::gta, "gta.png", "GTA", schnell, "jpeg");
        row(6, "Tattoo", PatternType::tattoo, "tattoo.png", "Tattoo", schnell, "jpeg");
        row(7, "Tarot", PatternType::tarot, "tarot.jpeg", "Tarot", turbo, "jpeg");
        row(8, "Figure", PatternType::actionfigure, "actionfigure.png", "Figure", flash, "jpeg");
        row(9, "Funko", PatternType::funko, "funko.jpeg", "Funko", schnell, "jpeg");
        row(10, "Emoji", PatternType::emoji, "emoji.png", "Emoji", flash, "jpeg");
        row(11, "Invite", PatternType::invite, "invite.png", "Invite", QStringLiteral("fal-ai/gpt-image-1.5"), "jpeg");
        row(12, "Ghibli", PatternType::anime, "anime.jpg", "Ghibli", schnell, "jpeg");
        // Fashion and Logo are the only types whose Together output format is png; all the others
        // use jpeg.
        row(13, "Fashion", PatternType::fashion, "fashion.jpg", "Fashion", schnell, "png");
        row(14, "Comic", PatternType::comic, "comic.png", "Comic", schnell, "jpeg");
        row(15, "Doll", PatternType::doll, "doll.jpg", "Doll", flash, "jpeg");
        row(16, "Album Art", PatternType::albumcover, "albumart.png", "Album Art", turbo, "jpeg");
        row(17, "Lego", PatternType::lego, "lego.png", "Lego", schnell, "jpeg");
    }

    void catalogue()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(PatternType, type);
        QFETCH(QString, resource);
        QFETCH(QString, kindName);
        QFETCH(QString, falModel);
        QFETCH(QString, format);

        const Pattern pattern = patternAt(position);
        QCOMPARE(pattern.name, name);
        QCOMPARE(pattern.patternType, type);
        QCOMPARE(pattern.resourceName(), resource);
        QCOMPARE(StyleCatalogue::kindName(pattern), kindName);
        QCOMPARE(StyleCatalogue::falModel(type), falModel);
        QCOMPARE(togetherOutputFormat(type), format);
        QCOMPARE(allPatterns().at(position), pattern);
        // OpenAI is allowed for Logo and Invite only; the other sixteen types must answer false.
        QCOMPARE(canUseOpenAI(type), type == PatternType::logo || type == PatternType::invite);
    }

    void styledPrompts_data()
    {
        QTest::addColumn<PatternType>("type");
        QTest::addColumn<QString>("expected");
        const QString p = QStringLiteral("a cat");
        auto row = [&](const char *tag, PatternType type, const QString &expected) {
            QTest::newRow(tag) << type << expected;
        };
        row("plain unchanged", PatternType::plain, p);
        // The doubled "a a cat" is expected: the tarot wrapper adds its own "a" before the user's
        // text.
        row("tarot", PatternType::tarot, QStringLiteral("create a tarot card of a a cat. just the card on off white background"));
        // The space before the full stop comes from the wrapper, which puts " ." after the
        // inserted text; funko and lego below do the same.
        row("fashion", PatternType::fashion,
            QStringLiteral("androgynous black mannequin, front facing wearing a cat . Show long shot of full body."));
        // Two spaces after "cat." are part of the expected anime text.
        row("anime two spaces", PatternType::anime,
            QStringLiteral("Studio ghibli style anime of a cat.  use soft pastel colors, dreamy backgrounds and whimsical details."));
        row("pixar", PatternType::pixar, QStringLiteral("Pixar 3d style cartoon of a cat"));
        // The styled logo prompt starts with a lower-case g, unlike openAIPrompt's logo text
        // below, which starts with a capital.
        row("logo lower-case g", PatternType::logo, QStringLiteral("generate a high quality logo. a cat"));
        row("gta", PatternType::gta, QStringLiteral("GTA video game art, a cat"));
        row("tattoo", PatternType::tattoo, QStringLiteral("create a tattoo on an arm, a cat"));
        row("comic", PatternType::comic, QStringLiteral("generate a comic book style art of a cat"));
        row("watercolor", PatternType::watercolor, QStringLiteral("Amateur watercolor of a cat"));
        row("cinema", PatternType::cinema,
            QStringLiteral("Vintage cinema scene of a cat. 1960s style shot on Kodak Super 8 camera pronounced film grain "
                           "subtle motion blur vintage color film slightly overexposed warm tones"));
        row("albumcover", PatternType::albumcover,
            QStringLiteral("Create a professional album cover artwork. a cat. High quality, visually striking, suitable "
                           "for music streaming platforms."));
        row("actionfigure", PatternType::actionfigure,
            QStringLiteral("Create a 90s plastic action figure blister pack with retro 3d print for a character. The "
                           "character's description is a cat"));
        row("funko", PatternType::funko, QStringLiteral("Make a Funko pop collectible. a cat . Show full body on neutral background."));
        row("lego", PatternType::lego,
            QStringLiteral("A Lego style action figure. a cat . Show full body on neutral background. Include accessories "
                           "in the background wherever possible."));
        row("invite", PatternType::invite, QStringLiteral("Create a simple and elegant invitation card. a cat"));
        row("emoji", PatternType::emoji, QStringLiteral("create a cute emoji of a cat. it should be on white background."));
    }

    void styledPrompts()
    {
        QFETCH(PatternType, type);
        QFETCH(QString, expected);
        QCOMPARE(styledPrompt(type, QStringLiteral("a cat")), expected);
    }

    void dollPrefixIsExact()
    {
        // Cutting the fixed closing sentence off the doll prompt built from an empty string leaves
        // only the prefix, so the checks below measure the prefix alone: 278 characters, opening
        // with the box description and holding exactly two double quotes, around Barbie.
        const QString prefix = styledPrompt(PatternType::doll, QString()).chopped(int(qstrlen(" . Show the full box with neutral background.")));
        QCOMPARE(prefix.size(), 278);
        QVERIFY(prefix.startsWith(QStringLiteral("Create a plastic doll in a 90s Barbie doll box. The \"Barbie\" text")));
        QVERIFY(prefix.endsWith(QStringLiteral("We will now describe the character to generate. ")));
        QCOMPARE(prefix.count(QLatin1Char('"')), 2);
        // The user's text goes between the prefix's final "generate. " and the closing " . Show
        // the full box…" sentence.
        QVERIFY(styledPrompt(PatternType::doll, QStringLiteral("Ken")).endsWith(
            QStringLiteral("generate. Ken . Show the full box with neutral background.")));
    }

    void openAIPrompts()
    {
        QCOMPARE(openAIPrompt(PatternType::logo, QStringLiteral("acme")), QStringLiteral("Generate a high quality logo. acme"));
        QCOMPARE(openAIPrompt(PatternType::invite, QStringLiteral("party")),
                 QStringLiteral("Create a simple and elegant invitation card. party"));
        // Types that OpenAI does not serve get the text back unchanged, and an empty prompt stays
        // empty.
        QCOMPARE(openAIPrompt(PatternType::tarot, QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(openAIPrompt(PatternType::plain, QString()), QString());
    }

    void normalModelFollowsRemoteSwitch()
    {
        // With the switch set to "false", Normal drops to flux-1 schnell while Tarot and Album Art
        // keep z-image turbo; with the key absent, Normal uses turbo again.
        setRemote({{RemoteConfigKeys::shouldUseBetterModelForNormalGenerations, QStringLiteral("false")}});
        QCOMPARE(falModel(PatternType::plain), QStringLiteral("fal-ai/flux-1/schnell"));
        QCOMPARE(falModel(PatternType::tarot), QStringLiteral("fal-ai/z-image/turbo"));
        QCOMPARE(falModel(PatternType::albumcover), QStringLiteral("fal-ai/z-image/turbo"));
        setRemote({});
        QCOMPARE(falModel(PatternType::plain), QStringLiteral("fal-ai/z-image/turbo"));
    }

    // patternForFeed matches display names case-sensitively and only in English; a kind-style name
    // such as albumcover, a lower-case name, or empty text all give no pattern.
    void patternForFeed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<bool>>("nsfw");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<PatternType>("type");

        QTest::newRow("Normal, nsfw absent") << QStringLiteral("Normal") << std::optional<bool>() << true
                                             << QStringLiteral("chatgpt.png") << PatternType::plain;
        QTest::newRow("Normal, nsfw false") << QStringLiteral("Normal") << std::optional<bool>(false) << true
                                            << QStringLiteral("chatgpt.png") << PatternType::plain;
        // Only an explicit true changes Normal's feed resource to the .jpg file; an absent flag
        // and false both give chatgpt.png.
        QTest::newRow("Normal, nsfw true") << QStringLiteral("Normal") << std::optional<bool>(true) << true
                                           << QStringLiteral("chatgpt.jpg") << PatternType::plain;
        QTest::newRow("Album Art") << QStringLiteral("Album Art") << std::optional<bool>(false) << true
                                   << QStringLiteral("albumart.png") << PatternType::albumcover;
        QTest::newRow("GTA") << QStringLiteral("GTA") << std::optional<bool>() << true << QStringLiteral("gta.png")
                             << PatternType::gta;
        QTest::newRow("kind name is not a display name") << QStringLiteral("albumcover") << std::optional<bool>()
                                                         << false << QString() << PatternType::plain;
        QTest::newRow("case matters") << QStringLiteral("logo") << std::optional<bool>() << false << QString()
                                      << PatternType::plain;
        QTest::newRow("other language") << QStringLiteral("Aquarell") << std::optional<bool>() << false << QString()
                                        << PatternType::plain;
        // Empty text finds nothing even with nsfw set.
        QTest::newRow("empty") << QString() << std::optional<bool>(true) << false << QString() << PatternType::plain;
    }

    void patternForFeed()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<bool>, nsfw);
        QFETCH(bool, found);
        QFETCH(QString, resource);
        QFETCH(PatternType, type);

        const auto pattern = StyleCatalogue::patternForFeed(text, nsfw);
        QCOMPARE(pattern.has_value(), found);
        if (found) {
            QCOMPARE(pattern->resourceName(), resource);
            QCOMPARE(pattern->patternType, type);
        }
    }

    void defaultSample()
    {
        const Generation sample = Generation::defaultSample();
        QCOMPARE(sample.pattern, patternAt(0));
        QCOMPARE(sample.prompt, QStringLiteral("An oil painting of cliffs in Positano by the ocean"));
        QCOMPARE(sample.generationType, GenerationType::local);
        QVERIFY(!sample.imageUrl.has_value());
        // The default sample's picture is oilpainting_chatgpt.png and its prompt is the Positano
        // text, unlike the spiral picture that unknown prompts get in the sample generator test.
        QCOMPARE(sample.imageName, std::optional<QString>(QStringLiteral("oilpainting_chatgpt.png")));
        QVERIFY(!sample.model.has_value());
    }

    // positionForName accepts a decimal position in 0 to 17 or a display name in any case;
    // out-of-range, negative and unknown text give no value, read here as -1.
    void positionForName_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("position");
        QTest::newRow("number") << QStringLiteral("16") << 16;
        QTest::newRow("display name any case") << QStringLiteral("album art") << 16;
        // 18 is one past the last of the eighteen positions, so it is rejected.
        QTest::newRow("out of range") << QStringLiteral("18") << -1;
        QTest::newRow("negative") << QStringLiteral("-1") << -1;
        QTest::newRow("unknown") << QStringLiteral("Sketch") << -1;
    }

    void positionForName()
    {
        QFETCH(QString, argument);
        QFETCH(int, position);
        QCOMPARE(StyleCatalogue::positionForName(argument).value_or(-1), position);
    }
};

PIXOVERA_TEST_MAIN(TestStyleCatalogue)
#include "tst_stylecatalogue.moc"
