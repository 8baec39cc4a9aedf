/*
 * Checks that SampleGenerator turns a prompt and a catalogue pattern into a bundled local picture,
 * and that the application's default sample equals the Generation it builds from the first sample
 * prompt with the pattern at position 0. Each row picks its pattern by position through
 * StyleCatalogue::patternAt, so the expected file names depend on both the catalogue's order and
 * the exact prompt text.
 */
#include "TestSupport.h"

#include "engine/SampleGenerator.h"
#include "engine/StyleCatalogue.h"

class TestSampleGenerator : public QObject
{
    Q_OBJECT

private slots:
    void pictureNames_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("picture");
        QTest::newRow("tokyo normal") << QStringLiteral("Cyberpunk Tokyo") << 0 << QStringLiteral("tokyo_chatgpt.png");
        QTest::newRow("oil watercolor") << QStringLiteral("An oil painting of cliffs in Positano by the ocean") << 2
                                        << QStringLiteral("oilpainting_watercolor.png");
        QTest::newRow("apostrophe") << QStringLiteral("Van Gogh's Starry Night") << 16 << QStringLiteral("vangogh_albumart.png");
        QTest::newRow("bird lego") << QStringLiteral("Beautiful bird flying in a flower garden") << 17
                                   << QStringLiteral("birdgarden_lego.png");
        // Prompts the sample table does not know get oilpainting_spiral.png at pattern 0: a new
        // prompt, the right prompt in lower case, and a near-miss wording.
        QTest::newRow("not a sample") << QStringLiteral("A red fox") << 0 << QStringLiteral("oilpainting_spiral.png");
        QTest::newRow("case matters") << QStringLiteral("cyberpunk tokyo") << 0 << QStringLiteral("oilpainting_spiral.png");
        QTest::newRow("the coordinator's default prompt is no sample")
            << QStringLiteral("An oil painting of cliffs in Positano overlooking the ocean") << 0
            << QStringLiteral("oilpainting_spiral.png");
    }

    void pictureNames()
    {
        QFETCH(QString, prompt);
        QFETCH(int, position);
        QFETCH(QString, picture);
        const Pattern pattern = StyleCatalogue::patternAt(position);
        // Apart from the picture, the sample keeps the prompt and pattern as given, is typed
        // local, and has neither a URL nor a model.
        const Generation sample = SampleGenerator::sampleGeneration(prompt, pattern);
        QCOMPARE(sample.imageName, std::optional<QString>(picture));
        QCOMPARE(sample.prompt, prompt);
        QCOMPARE(sample.pattern, pattern);
        QCOMPARE(sample.generationType, GenerationType::local);
        QVERIFY(!sample.imageUrl && !sample.model);
    }

    void defaultSampleIsTheFirstSample()
    {
        // The first sample prompt with pattern 0 must build exactly Generation::defaultSample, by
        // Generation's own equality.
        QCOMPARE(SampleGenerator::sampleGeneration(SampleGenerator::samplePrompts().first(), StyleCatalogue::patternAt(0)),
                 Generation::defaultSample());
    }
};

PIXOVERA_TEST_MAIN(TestSampleGenerator)
#include "tst_samplegenerator.moc"
