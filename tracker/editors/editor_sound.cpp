// The editor sound, through the playback engine's instrument programming and the FM chip.

#include "tracker/editors/editor_sound.h"

namespace tracker {

namespace {

// In a percussive song the key bits of register 0xBD run from the bass drum (track 6, 0x10)
// down to the hi-hat (track 10, 0x01).
constexpr int rhythmBit(int track) { return 1 << (10 - track); }

}  // namespace

uint16_t editorSoundFrequency(int track, int note) {
    int8_t finetune = 0;
    const Instrument* bank = melodicInstruments(headerCopy);
    const unsigned number = editor.editSoundInstrument[size_t(track)];
    if (bank && number < unsigned(InstrumentBankRecords)) finetune = bank[number].finetune;
    // The chip driver's own note table and finetune formula, as the engine plays notes.
    return FmChip::noteFrequency(note, finetune);
}

void soundPianoKey(int track, const PianoKey& key) {
    if (key.action == PianoAction::None) return;
    const bool percussion = isPercussionTrack(editor, track);
    if (editor.editSound) engine.setTrackInstrument(track, editor.editSoundInstrument[size_t(track)]);
    switch (key.action) {
    case PianoAction::Clear:
        if (!percussion) chip.noteOff(track);
        break;
    case PianoAction::Release:
        if (editor.editSound && !percussion) chip.noteOff(track);
        break;
    case PianoAction::Note:
        if (!editor.editSound) break;
        if (percussion)
            chip.hitPercussion(rhythmBit(track));
        else
            chip.noteOn(track, key.octave, editorSoundFrequency(track, key.note));
        break;
    case PianoAction::None: break;
    }
}

}  // namespace tracker
