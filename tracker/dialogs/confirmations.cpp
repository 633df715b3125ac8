// The quit and clear-song confirmations: a question in a small magenta window, with a warning
// below it when the song has changes that were not saved.

#include "tracker/dialogs/dialogs.h"

#include "tracker/dialogs/dialog_keys.h"
#include "tracker/play/play_control.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/program_exit.h"
#include "tracker/shell/tracker_state.h"

namespace tracker {

namespace {

constexpr uint8_t EscapeCharacter = 27;
constexpr uint8_t QuestionAttribute = 0x5E;
constexpr uint8_t WarningAttribute = 0x5F;

// The window with the question on its first row and, when the song is unsaved, the warning.
void openQuestion(const char* question, bool warnUnsaved) {
    openWindow(20, 23, 60, 26, 14, 5, DoubleFrame);
    setTextPosition(22, 24);
    putText(QuestionAttribute, question);
    if (warnUnsaved && !editor.songSaved) {
        setTextPosition(28, 25);
        putText(WarningAttribute, "(Last changes not saved)");
    }
}

enum class Answer { Yes, No, Cancel };

// Waits for Y or N (either case), or Esc when `escapeCancels`; other keys are ignored.
Answer askYesNo(bool escapeCancels) {
    for (;;) {
        uint8_t ascii = 0, scan = 0;
        if (!nextKey(ascii, scan)) return escapeCancels ? Answer::Cancel : Answer::No;
        if (ascii == 'Y' || ascii == 'y') return Answer::Yes;
        if (ascii == 'N' || ascii == 'n') return Answer::No;
        if (escapeCancels && ascii == EscapeCharacter) return Answer::Cancel;
    }
}

}  // namespace

void confirmQuit() {
    openQuestion("Do you want to quit Quellarion (Y/N)?", true);
    const Answer answer = askYesNo(true);
    closeWindow();
    if (answer == Answer::Yes) exitProgram(QuitExit);
}

void confirmClearSong() {
    openQuestion("Clear song from memory (Y/N)?", true);
    const Answer answer = askYesNo(true);
    dropWaitingKeys();
    closeWindow();
    if (answer != Answer::Yes) return;

    editor.songTypeRequest = 1;
    stopSong();
    openQuestion("Clear instruments too (Y/N)?", false);
    editor.clearInstrumentsOnNew = askYesNo(false) == Answer::Yes ? 1 : 0;
    dropWaitingKeys();
    closeWindow();
}

}  // namespace tracker
