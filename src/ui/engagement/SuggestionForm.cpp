/*
 * Shows a one-field suggestion dialog and, on Submit, sends non-empty text to the feedback store.
 * present builds the alert and keeps the field through a QPointer, so the Submit action reads it
 * only while it still exists. submit logs, tracks and writes the text, and queues the caller's
 * callback onto the application object's thread only after the write reports no error.
 */
#include "ui/engagement/SuggestionForm.h"

#include "config/Analytics.h"
#include "engagement/FeedbackRecords.h"
#include "platform/Dispatch.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/widgets/AlertController.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>

namespace SuggestionForm {

namespace {

void submit(const QString &text, std::function<void()> sent)
{
    // Empty text is neither logged, tracked nor written, and the callback never runs. Text of only
    // spaces is not empty and goes through.
    if (text.isEmpty())
        return;
    Log::line(QStringLiteral("Suggestion: ") + text);
    Analytics::track(AnalyticsEvents::submittedSuggestion, {{QString(AnalyticsKeys::suggestion), text}});
    // The callback is moved into the completion handler. On an error it is dropped and the failure
    // only logged.
    FeedbackRecords().writeFeedback(text, [sent = std::move(sent)](std::optional<Error> error) {
        if (error) {
            Log::line(QStringLiteral("Error submitting suggestion ") + error->describe());
            return;
        }
        // Queued on the application object, so sent runs on its thread whichever thread the
        // completion arrives on; a null function is skipped.
        if (sent)
            Dispatch::onQueue(QCoreApplication::instance(), sent);
    });
}

} // namespace

void present(ViewController *from, std::function<void()> sent)
{
    // A null presenter shows nothing, and sent never runs.
    if (!from)
        return;
    auto *form = new AlertController(Localization::text("Send Suggestion"),
                                     Localization::text("Send us feedback on what you'd like to see in the app"));
    QLineEdit *field = form->addTextField([](QLineEdit *edit) {
        edit->setPlaceholderText(Localization::text("Enter suggestion"));
        edit->setClearButtonEnabled(true);
    });
    // The Submit action holds this guard rather than the raw pointer, so a field destroyed with
    // the alert is never read.
    QPointer<QLineEdit> input(field);
    form->addAction(Localization::text("Cancel"), AlertController::Style::cancel);
    form->addAction(Localization::text("Submit"), AlertController::Style::defaultStyle, [input, sent] {
        if (input)
            submit(input->text(), sent);
    });
    form->presentFrom(from);
}

} // namespace SuggestionForm
