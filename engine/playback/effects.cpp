// What an entry does when its line is reached, and the per-tick work of the special effects.
//
// An entry is a note field and an effect code of three hexadecimal digits: the effect digit and
// a parameter byte; for effect E the parameter's high digit selects the sub-effect and its low
// digit is the value. An entry is processed in three steps: the effects that act before the
// note, the volume and the note, and the effects that set up the ticks of the line. Each step's
// effects are a table by effect digit.

#include "engine/playback/playback_engine.h"

#include "engine/fm/fm_chip.h"

#include <algorithm>
#include <array>

namespace {

constexpr int NoVolumeRequest = 65;
constexpr int NoMeterRequest = 17;
constexpr int NoteRelease = 13;  // with octave 0: the release entry (0xD0)

// One entry being played, with the requests its effects make of the note step.
struct EntryPlay {
    int track;
    int note;    // 1..12, 13 release (with octave 0), 0 none
    int octave;  // on a percussion track: the effect digit
    int effect;
    int param;
    int volume = NoVolumeRequest;
    bool legato = false;
    int meter = NoMeterRequest;

    int value() const { return param & 0x0F; }  // the sub-effect value of effect E
};

using EntryAction = void (*)(PlaybackEngine&, EntryPlay&);
using TickAction = void (*)(PlaybackEngine&, int track);

bool isPlayableNote(int note) { return note >= 1 && note <= 12; }
int keyBit(int track) { return 1 << (10 - track); }
// Octaves are 0..7; a larger block would spill into the key-on bit.
int blockOf(int octave) { return std::clamp(octave, 0, 7); }

void nothing(PlaybackEngine&, EntryPlay&) {}
void applyAllTrackVolumes(PlaybackEngine& engine) {
    for (int track = 0; track < engine.trackCount; ++track) engine.applyTrackVolume(track);
}

// --- Effect 8: the replaceable function chosen by EFx ---

void setSongVolume(PlaybackEngine& engine, EntryPlay& play) {
    engine.songVolume = static_cast<int16_t>(play.param);  // above 64 raises quiet tracks
    applyAllTrackVolumes(engine);
}
void setOperator1LevelFine(PlaybackEngine& engine, EntryPlay& play) {
    engine.chip.setOperatorLevels(play.track, play.param, engine.chip.operatorLevel(play.track, 2));
}
void setOperator2LevelFine(PlaybackEngine& engine, EntryPlay& play) {
    engine.chip.setOperatorLevels(play.track, engine.chip.operatorLevel(play.track, 1), play.param);
}
void fadeSongVolume(PlaybackEngine& engine, EntryPlay& play) {
    engine.songFade.target = static_cast<int16_t>(std::min(play.param, FullVolume));
    engine.songFade.state = 0;  // at the fade speed last set by E5x
}

constexpr std::array<EntryAction, 16> ReplaceableFunctions = {
    setSongVolume, setOperator1LevelFine, setOperator2LevelFine, fadeSongVolume,
    nothing, nothing, nothing, nothing, nothing, nothing, nothing, nothing,
    nothing, nothing, nothing, nothing,
};

// --- Step 1: effects that act before the note ---

void portamentoToNote(PlaybackEngine& engine, EntryPlay& play) {
    engine.chip.setKeyOffBeforeNote(play.track, 0);
    play.legato = true;
}
void replaceableFunction(PlaybackEngine& engine, EntryPlay& play) {
    ReplaceableFunctions[engine.replaceableFunction[play.track] & 0x0F](engine, play);
}
void setInstrument(PlaybackEngine& engine, EntryPlay& play) {
    engine.setTrackInstrument(play.track, play.param);
    engine.applyTrackVolume(play.track);
}
void jumpToOrder(PlaybackEngine& engine, EntryPlay& play) {
    if (play.param < NoJumpTarget) engine.jumpTarget = static_cast<uint16_t>(play.param);
}
void setVolume(PlaybackEngine&, EntryPlay& play) {
    play.volume = std::min(play.param, FullVolume);
    if (play.note != 0) play.meter = std::min(play.param / 4, FullMeter);
}
void breakPattern(PlaybackEngine& engine, EntryPlay& play) {
    engine.breakPending = true;
    engine.currentLine = static_cast<uint16_t>(play.param < 0x80 ? play.param : 0);
}
void tempoOrCiSpeed(PlaybackEngine& engine, EntryPlay& play) {
    if (play.param < 0x20)
        engine.tempo = static_cast<uint16_t>(play.param);
    else if (play.param < 0x30)
        engine.setCiSpeed(play.param - 31);  // F20 gives 1, F2F 16
}

void setFadeSpeed(PlaybackEngine& engine, EntryPlay& play) {
    engine.songFade.speed = static_cast<int16_t>(play.value());
}
void setDepth(PlaybackEngine& engine, EntryPlay& play) { engine.chip.setDepth(play.value() & 3); }
void noteRetrigger(PlaybackEngine& engine, EntryPlay& play) {
    const int x = play.value();
    if (x == 0 && play.note != 0) return;
    auto& data = engine.effectData[play.track];
    engine.effectKind[play.track] = EffectKind::NoteRetrigger;
    if (play.note == 0) {
        if (x != 0) data[3] = static_cast<int16_t>(x);
    } else {
        data = {static_cast<int16_t>(play.octave), static_cast<int16_t>(play.note), static_cast<int16_t>(x),
                static_cast<int16_t>(x)};
    }
}
void setOperator1Level(PlaybackEngine& engine, EntryPlay& play) {
    engine.chip.setOperatorLevels(play.track, play.value() * 4, engine.chip.operatorLevel(play.track, 2));
}
void setOperator2Level(PlaybackEngine& engine, EntryPlay& play) {
    engine.chip.setOperatorLevels(play.track, engine.chip.operatorLevel(play.track, 1), play.value() * 4);
}
void delayNote(PlaybackEngine& engine, EntryPlay& play) {
    const int x = play.value();
    if (x == 0 || play.note == 0) return;
    auto& data = engine.effectData[play.track];
    engine.effectKind[play.track] = EffectKind::DelayedNote;
    data[0] = static_cast<int16_t>(play.octave);
    data[1] = static_cast<int16_t>(play.note);
    data[3] = static_cast<int16_t>(x);
}
void delayPattern(PlaybackEngine& engine, EntryPlay& play) {
    engine.patternDelay = static_cast<uint16_t>(play.value());
}
void chooseReplaceableFunction(PlaybackEngine& engine, EntryPlay& play) {
    engine.replaceableFunction[play.track] = static_cast<uint8_t>(play.value());
}

constexpr std::array<EntryAction, 16> ExtendedBeforeNote = {
    nothing,            // E0 stop sound (after the note)
    nothing,            // E1 freeze sound (after the note)
    nothing, nothing, nothing,
    setFadeSpeed,       // E5
    nothing, nothing,
    setDepth,           // E8
    noteRetrigger,      // E9
    setOperator1Level,  // EA
    setOperator2Level,  // EB
    nothing,
    delayNote,          // ED
    delayPattern,       // EE
    chooseReplaceableFunction,  // EF
};

void extendedBeforeNote(PlaybackEngine& engine, EntryPlay& play) { ExtendedBeforeNote[play.param >> 4](engine, play); }

constexpr std::array<EntryAction, 16> BeforeNote = {
    nothing,              // 0
    nothing,              // 1 portamento up (after the note)
    nothing,              // 2 portamento down (after the note)
    portamentoToNote,     // 3
    nothing,              // 4 vibrato (after the note)
    nothing, nothing, nothing,
    replaceableFunction,  // 8
    setInstrument,        // 9
    nothing,              // A volume slide (after the note)
    jumpToOrder,          // B
    setVolume,            // C
    breakPattern,         // D
    extendedBeforeNote,   // E
    tempoOrCiSpeed,       // F
};

// --- Step 3: effects that set up the ticks, or act after the note ---

void portamentoUp(PlaybackEngine& engine, EntryPlay& play) {
    engine.effectKind[play.track] = EffectKind::PortamentoUp;
    engine.effectData[play.track][0] = static_cast<int16_t>(play.param);
}
void portamentoDown(PlaybackEngine& engine, EntryPlay& play) {
    engine.effectKind[play.track] = EffectKind::PortamentoDown;
    engine.effectData[play.track][0] = static_cast<int16_t>(play.param);
}
void vibrato(PlaybackEngine& engine, EntryPlay& play) {
    // Keeps the last setting: a parameter digit of 0 leaves its half of the setting as it was.
    auto& data = engine.effectData[play.track];
    engine.effectKind[play.track] = EffectKind::Vibrato;
    const int speed = play.param >> 4;
    const int depth = play.param & 0x0F;
    int setting = data[0];
    if (speed != 0) setting = ((16 - speed) << 4) | (setting & 0x0F);
    if (depth != 0) setting = (setting & 0xF0) | depth;
    data[0] = static_cast<int16_t>(setting);
    data[2] = static_cast<int16_t>(data[2] & 1);  // back to the fast mode, direction kept
}
void volumeSlide(PlaybackEngine& engine, EntryPlay& play) {
    engine.effectKind[play.track] = EffectKind::VolumeSlide;
    engine.effectData[play.track][0] = static_cast<int16_t>(play.param);
}
void stopSound(PlaybackEngine& engine, EntryPlay& play) {
    const int x = play.value();
    if (x != 0) {
        engine.releaseCountdown[play.track] = static_cast<uint8_t>(x);
        return;
    }
    engine.unfreezeTrack(play.track);
    engine.frozen[play.track] = 0;
    engine.chip.noteOff(play.track);
}
void freezeSound(PlaybackEngine& engine, EntryPlay& play) {
    if (play.value() == 0) {
        engine.unfreezeTrack(play.track);
        engine.frozen[play.track] = 0;
    } else if (play.value() == 1) {
        engine.freezeTrack(play.track);
        engine.frozen[play.track] = 1;
    }
}

constexpr std::array<EntryAction, 16> ExtendedAfterNote = {
    stopSound,    // E0
    freezeSound,  // E1
    nothing, nothing, nothing, nothing, nothing, nothing, nothing, nothing,
    nothing, nothing, nothing, nothing, nothing, nothing,
};

void extendedAfterNote(PlaybackEngine& engine, EntryPlay& play) { ExtendedAfterNote[play.param >> 4](engine, play); }

constexpr std::array<EntryAction, 16> AfterNote = {
    nothing,
    portamentoUp,       // 1
    portamentoDown,     // 2
    nothing,
    vibrato,            // 4
    nothing, nothing, nothing, nothing, nothing,
    volumeSlide,        // A
    nothing, nothing, nothing,
    extendedAfterNote,  // E
    nothing,
};

// --- Per tick, by the kind of the line's effect ---

void noTick(PlaybackEngine&, int) {}

void portamentoUpTick(PlaybackEngine& engine, int track) {
    if (engine.slideEveryTick || engine.tickCounter == 0) engine.chip.slideUp(track, engine.effectData[track][0]);
}
void portamentoDownTick(PlaybackEngine& engine, int track) {
    if (engine.slideEveryTick || engine.tickCounter == 0) engine.chip.slideDown(track, engine.effectData[track][0]);
}

// The pitch swings between -depth and +depth F-number units around where the vibrato began.
// Fast mode moves depth / rate units a tick; when that is 0 the slow mode moves one unit every
// rate / depth ticks.
void vibratoTick(PlaybackEngine& engine, int track) {
    auto& data = engine.effectData[track];
    const int depth = data[0] & 0x0F;
    const int rate = (data[0] >> 4) & 0x0F;
    int offset = data[1];
    int phase = data[2];
    if (phase == 0 || phase == 1) {
        const int step = rate != 0 ? depth / rate : 0;
        if (step == 0) {
            phase += 2;
            engine.vibratoCountdown[track] = 0;
        } else if (phase == 0) {
            offset += step;
            engine.chip.slideUp(track, step);
            if (offset >= depth) phase = 1;
        } else {
            offset -= step;
            engine.chip.slideDown(track, step);
            if (offset <= -depth) phase = 0;
        }
    }
    if (phase == 2 || phase == 3) {
        if (engine.vibratoCountdown[track] > 0) {
            --engine.vibratoCountdown[track];
        } else {
            const int ratio = depth != 0 ? rate / depth : 0;
            if (ratio != 0) {
                if (phase == 2) {
                    ++offset;
                    engine.chip.slideUp(track, 1);
                    if (offset >= depth) phase = 3;
                } else {
                    --offset;
                    engine.chip.slideDown(track, 1);
                    if (offset <= -depth) phase = 2;
                }
            }
            engine.vibratoCountdown[track] = static_cast<int16_t>(ratio - 1);
        }
    }
    data[1] = static_cast<int16_t>(offset);
    data[2] = static_cast<int16_t>(phase);
}

void volumeSlideTick(PlaybackEngine& engine, int track) {
    const int setting = engine.effectData[track][0];
    const int volume = engine.trackVolume[track] - (setting & 0x0F) + ((setting >> 4) & 0x0F);
    engine.trackVolume[track] = static_cast<int16_t>(std::clamp(volume, 0, FullVolume));
    engine.applyTrackVolume(track);
}

void retriggerTick(PlaybackEngine& engine, int track) {
    auto& data = engine.effectData[track];
    --data[3];
    if (data[3] > 0) return;
    data[3] = data[2];
    engine.playStoredNote(track);
}

void delayedNoteTick(PlaybackEngine& engine, int track) {
    auto& data = engine.effectData[track];
    --data[3];
    if (data[3] > 0) return;
    engine.effectKind[track] = EffectKind::None;
    engine.playStoredNote(track);
}

constexpr std::array<TickAction, EffectKindCount> TickActions = {
    noTick,              // 0 none
    portamentoUpTick,    // 1
    portamentoDownTick,  // 2
    noTick,
    vibratoTick,         // 4
    volumeSlideTick,     // 5
    retriggerTick,       // 6
    delayedNoteTick,     // 7
};

}  // namespace

void PlaybackEngine::playEntry(int track, const uint8_t* entry) {
    EntryPlay play{};
    play.track = track;
    if (isPercussionTrack(track)) {
        play.note = entry[0] >> 4;
        play.effect = entry[0] & 0x0F;
        play.octave = play.effect;
        play.param = entry[1];
    } else {
        play.note = entry[0] >> 4;
        play.octave = entry[0] & 0x0F;
        play.effect = entry[1] & 0x0F;
        play.param = entry[2];
    }

    BeforeNote[play.effect](*this, play);

    if (play.note != 0 && play.volume == NoVolumeRequest) play.volume = play.legato ? trackVolume[track] : FullVolume;
    const bool sounds = isPlayableNote(play.note) && effectKind[track] != EffectKind::DelayedNote;
    if (play.volume <= FullVolume && !play.legato && sounds)
        meterLevel[track] = static_cast<int16_t>(play.meter == NoMeterRequest ? FullMeter : play.meter);
    if (play.volume <= FullVolume && play.note != NoteRelease) {
        trackVolume[track] = static_cast<int16_t>(play.volume);
        applyTrackVolume(track);
        if (!play.legato) {
            unfreezeTrack(track);
            frozen[track] = 0;
        }
    }
    if (sounds) {
        if (isPercussionTrack(track)) {
            chip.hitPercussion(keyBit(track));
        } else {
            const Instrument* instrument = melodicInstrument(track);
            chip.noteOn(track, blockOf(play.octave), FmChip::noteFrequency(play.note, instrument ? instrument->finetune : 0));
            chip.setKeyOffBeforeNote(track, 1);
        }
    }
    if (play.note == NoteRelease && play.octave == 0) chip.noteOff(track);

    AfterNote[play.effect](*this, play);
}

void PlaybackEngine::tickEffects(int track) {
    const auto kind = static_cast<size_t>(effectKind[track]);
    if (kind < TickActions.size()) TickActions[kind](*this, track);

    if (releaseCountdown[track] == 1) {
        unfreezeTrack(track);
        frozen[track] = 0;
        chip.noteOff(track);
    }
    if (releaseCountdown[track] != 0) --releaseCountdown[track];
}

void PlaybackEngine::playStoredNote(int track) {
    const auto& data = effectData[track];
    if (isPercussionTrack(track)) {
        chip.hitPercussion(keyBit(track));
    } else if (data[1] == NoteRelease) {
        // A retriggered or delayed release entry releases the note.
        chip.noteOff(track);
    } else {
        // Any other stored note than 1..12 has F-number 0.
        const Instrument* instrument = melodicInstrument(track);
        chip.noteOn(track, blockOf(data[0]), FmChip::noteFrequency(data[1], instrument ? instrument->finetune : 0));
        chip.setKeyOffBeforeNote(track, 1);
    }
    meterLevel[track] = FullMeter;
}

const void* PlaybackEngine::instrumentRecord(int track, int number) const {
    if (!song || number < 0) return nullptr;
    const int kind = static_cast<int>(trackInstrumentKind(percussionMode, track));
    // Instrument numbers are not limited by the song; a number beyond the bank selects nothing.
    if (!instrumentBanks[kind] || number >= song->instrumentCounts[kind]) return nullptr;
    const auto* bank = static_cast<const uint8_t*>(instrumentBanks[kind]);
    return bank + static_cast<size_t>(number) * instrumentRecordSize(static_cast<InstrumentKind>(kind));
}

const Instrument* PlaybackEngine::melodicInstrument(int track) const {
    if (isPercussionTrack(track)) return nullptr;
    return static_cast<const Instrument*>(instrumentRecord(track, currentInstrument[track]));
}

void PlaybackEngine::setTrackInstrument(int track, int number) {
    if (track < 0 || track >= MaxTracks) return;
    number &= 0xFF;
    currentInstrument[track] = static_cast<uint8_t>(number);
    const void* record = instrumentRecord(track, number);
    if (!record) return;
    if (!isPercussionTrack(track))
        chip.programInstrument(track, *static_cast<const Instrument*>(record));
    else if (track == 6)
        chip.programInstrument(track, *static_cast<const BassDrumInstrument*>(record));
    else
        chip.programInstrument(track, *static_cast<const PercussionInstrument*>(record));
}

void PlaybackEngine::freezeTrack(int track) {
    if (track < 0 || track >= MaxTracks) return;
    chip.setAttackDecay(track, 0, 0);
    chip.setSustainRelease(track, 0, 0);
}

void PlaybackEngine::unfreezeTrack(int track) {
    if (track < 0 || track >= MaxTracks) return;
    const void* record = instrumentRecord(track, currentInstrument[track]);
    if (!record) return;
    if (!isPercussionTrack(track)) {
        const auto& instrument = *static_cast<const Instrument*>(record);
        chip.setAttackDecay(track, instrument.attackDecay[0], instrument.attackDecay[1]);
        chip.setSustainRelease(track, instrument.sustainRelease[0], instrument.sustainRelease[1]);
    } else if (track == 6) {
        const auto& instrument = *static_cast<const BassDrumInstrument*>(record);
        chip.setAttackDecay(track, instrument.attackDecay[0], instrument.attackDecay[1]);
        chip.setSustainRelease(track, instrument.sustainRelease[0], instrument.sustainRelease[1]);
    } else {
        const auto& instrument = *static_cast<const PercussionInstrument*>(record);
        chip.setAttackDecay(track, instrument.attackDecay, 0);
        chip.setSustainRelease(track, instrument.sustainRelease, 0);
    }
}
