/*
 * Forwards to ScriptReview; the prompt counts as open while ScriptReview::Current() is non-null.
 */
#include "title/ReviewPrompt.h"

#include "title/ScriptReview.h"

void ReviewPrompt::Open() { ScriptReview::Open(); }
bool ReviewPrompt::IsOpen() const { return ScriptReview::Current() != nullptr; }
