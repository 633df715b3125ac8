#pragma once
// The editor sound: with Edit-sound on, a note typed in the pattern editor is sounded at once on
// the FM chip, on the voice of its track, with the instrument the editor sound has for that track
// (editSoundInstrument: the last "set instrument" effect typed there, or what the song had
// reached when playing stopped).

#include "tracker/editors/pattern_editing.h"

#include <cstdint>

namespace tracker {

// The F-number of note 1-12 on `track`, corrected by the finetune of the track's editor-sound
// instrument in the melodic bank: base + finetune x step / 19, truncating toward zero.
uint16_t editorSoundFrequency(int track, int note);

// Programs the track's editor-sound instrument into its voice (with Edit-sound on), then sounds
// what the key did: a note keyed on, a percussion sound struck, the release keyed off (all with
// Edit-sound on); Space always keys a melodic voice off.
void soundPianoKey(int track, const PianoKey& key);

}  // namespace tracker
