#pragma once

#include <functional>

class ViewController;

// The suggestion form of the review panel and the settings: "Send Suggestion" with one text field.
// Submit with text logs it, tracks "Submitted suggestion" and posts it as a feedback row; an empty
// field sends nothing. `sent` runs on the main thread once the row was taken; a failure is only logged.
namespace SuggestionForm {

void present(ViewController *from, std::function<void()> sent);

} // namespace SuggestionForm
