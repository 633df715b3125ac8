// Starting, stopping and pausing the song, track switches, volumes and the display reads.

#include "engine/playback/playback_engine.h"

#include "engine/fm/fm_chip.h"
#include "platform/pc/cpu.h"

#include <algorithm>

namespace {

// The Song lives below the engine and reaches it through these hooks: clearing the song makes
// the master fade idle, destroying it stops playing and unhooks the clock.
PlaybackEngine* hookedEngine = nullptr;

// Only the fade stops, with its speed back at the default of 8; masterVolume stays at the level
// the fade had reached.
void songCleared() {
    if (!hookedEngine) return;
    hookedEngine->masterFade.state = FaderIdle;
    hookedEngine->masterFade.speed = 8;
}

void songDestroyed() {
    if (!hookedEngine) return;
    hookedEngine->song = nullptr;  // its instrument counts go with it
    // stopPlaying writes the timer ports through setCiSpeed and removeClock sets the interrupt
    // vector, so neither runs without a machine.
    if (!pc::hasMachine()) return;
    hookedEngine->stopPlaying();
    hookedEngine->removeClock();
}

}  // namespace

PlaybackEngine::PlaybackEngine(FmChip& fmChip) : chip(fmChip) {
    hookedEngine = this;
    setSongEngineHooks({&songCleared, &songDestroyed});
}

PlaybackEngine::~PlaybackEngine() {
    // A later engine takes the hooks over when it is constructed; destroying an older one must
    // then leave them alone.
    if (hookedEngine == this) {
        hookedEngine = nullptr;
        setSongEngineHooks({});
    }
}

// The song is not copied apart from its order list: the pattern and instrument pointers and `song`
// itself refer to the caller's data, which must stay alive while it plays.
void PlaybackEngine::startPlaying(const SongFields& songToPlay, int start, bool initialiseChip,
                                  bool patternOnly) {
    lineStarted = false;
    // The clock may still be hooked from an earlier song. clockInterrupt steps a song only while
    // this is set, so it stays false until the last line and no tick sees half-changed state.
    playing = false;
    songEnded = false;

    const bool percussive = isPercussive(songToPlay.songMode);
    trackCount = static_cast<uint16_t>(tracksPerLine(percussive));
    if (initialiseChip) chip.initialise();
    lineBytes = static_cast<uint16_t>(::lineBytes(percussive));
    song = &songToPlay;
    for (int kind = 0; kind < InstrumentKindCount; ++kind) instrumentBanks[kind] = songToPlay.instruments[kind];

    // Every slot is taken in both modes: a jump away from the one pattern of pattern mode then
    // meets the end marker (the rest of the order copy) rather than a block of an earlier song.
    for (int slot = 0; slot < MaxPatterns; ++slot) {
        patternData[slot] = songToPlay.patterns[slot].data;
        patternSize[slot] = patternData[slot] ? songToPlay.patterns[slot].packedSize : 0;
    }
    if (patternOnly) {
        orderCopy.fill(OrderEnd);
        // Here `start` is a pattern number, not an order index: 5 gives the order list 5, end, end
        // and so on, played from slot 0.
        if (start >= 0 && start < MaxPatterns) orderCopy[0] = static_cast<uint8_t>(start);
        start = 0;
    } else {
        orderCopy = songToPlay.orders;
    }

    if (start < 0 || start >= OrderListSize || !playsPattern(orderCopy[start])) start = 0;
    currentPattern = patternOfEntry(orderCopy[start]);
    currentOrder = static_cast<uint16_t>(start);

    patternDelay = 0;
    for (int track = 0; track < MaxTracks; ++track) {
        meterLevel[track] = 0;
        effectKind[track] = EffectKind::None;
        effectData[track] = {};
        vibratoCountdown[track] = 0;
        replaceableFunction[track] = 0;
        frozen[track] = 0;
        releaseCountdown[track] = 0;
    }

    songFade.state = FaderIdle;
    songFade.speed = 8;
    songVolume = FullVolume;

    percussionMode = percussive;
    // A line lasts tempo + 1 interrupts: with tempo 5 the tick counter climbs from 0 to 5 in five
    // interrupts and the sixth calls lineStep.
    tempo = static_cast<uint16_t>(std::min<int>(songToPlay.tempo, 31));
    slideEveryTick = songToPlay.slideEveryTick != 0;

    currentLine = 0;
    trackVolume.fill(FullVolume);

    // A damaged file can hold any song mode; every non-zero one plays as percussive.
    chip.setPercussionMode(percussive ? 1 : 0);
    chip.setDepth(0);

    for (int track = 0; track < trackCount; ++track) {
        const int number = songToPlay.useTrackInstruments ? songToPlay.trackInstruments[track] : 0;
        currentInstrument[track] = static_cast<uint8_t>(number);
    }
    // Looks records up through song, instrumentBanks and percussionMode, so all three must be set
    // before this.
    for (int track = 0; track < trackCount; ++track) setTrackInstrument(track, currentInstrument[track]);

    startPattern(currentPattern);
    stopAtEnd = false;

    // Sets CI speed 1 even when the clock is already hooked, so the song's own speed has to
    // follow. setCiSpeed ignores a value outside 1..16, which leaves the song at speed 1.
    installClock();
    setCiSpeed(songToPlay.ciSpeed);

    tickCounter = 0;
    breakPending = false;
    jumpTarget = NoJumpTarget;
    playing = true;
}

// Clears `playing` before the chip reset so that an interrupt in between cannot start notes again.
// The clock stays hooked, back at the BIOS rate.
void PlaybackEngine::stopPlaying() {
    playing = false;
    chip.reset();
    setCiSpeed(1);
    songVolume = FullVolume;
    songFade.state = FaderIdle;
}

void PlaybackEngine::pausePlaying() {
    savedMasterVolume = masterVolume;
    running = false;
    setMasterVolume(0);
    // Leaves frozen[] untouched, which lets resumePlaying tell these tracks from those that effect
    // E11 froze.
    for (int track = 0; track < trackCount; ++track) freezeTrack(track);
}

void PlaybackEngine::resumePlaying() {
    // Without a saved volume there is no pause to undo.
    if (savedMasterVolume == NoSavedVolume) return;
    setMasterVolume(savedMasterVolume);
    for (int track = 0; track < trackCount; ++track)
        if (!frozen[track]) unfreezeTrack(track);
    // Set last, so that ticks start again only after volumes and envelopes are restored.
    running = true;
    savedMasterVolume = NoSavedVolume;
}

void PlaybackEngine::setTempo(int n) { tempo = static_cast<uint16_t>(std::clamp(n, 0, 31)); }

uint8_t PlaybackEngine::getTrackInstrument(int track) const {
    return track >= 0 && track < MaxTracks ? currentInstrument[track] : 0;
}

int16_t PlaybackEngine::getTrackVolume(int track) const {
    return track >= 0 && track < MaxTracks ? trackVolume[track] : int16_t(0);
}

int16_t PlaybackEngine::getMeterLevel(int track) const {
    return track >= 0 && track < MaxTracks ? meterLevel[track] : int16_t(0);
}

void PlaybackEngine::disableTrack(int track) {
    if (track < 0 || track >= MaxTracks) return;
    trackEnabled[track] = 0;
    chip.noteOff(track);
}

void PlaybackEngine::enableTrack(int track) {
    if (track >= 0 && track < MaxTracks) trackEnabled[track] = 1;
}

void PlaybackEngine::toggleTrack(int track) {
    if (track >= 0 && track < MaxTracks) trackEnabled[track] = trackEnabled[track] ? 0 : 1;
}

void PlaybackEngine::setMasterVolume(int volume) {
    masterVolume = static_cast<int16_t>(std::clamp(volume, 0, FullVolume));
    for (int track = 0; track < trackCount; ++track) applyTrackVolume(track);
}

// Only arms the fade; clockInterrupt does the stepping, from the current master volume. Speed 8
// moves one step every 4 clock ticks.
void PlaybackEngine::startMasterFade(int target, int speed) {
    if (!playing || !running) return;
    masterFade.state = 0;
    masterFade.target = static_cast<int16_t>(std::clamp(target, 0, FullVolume));
    masterFade.speed = static_cast<int16_t>(speed);
}

void PlaybackEngine::applyTrackVolume(int track) {
    if (!isTrack(track)) return;
    // Volumes scale as fractions of 64, rounding down: track 48, song 32 and master 32 give 24,
    // then 12. Effect 8 can push songVolume above 64, so 128 doubles a track at 20 to 40.
    int volume = trackVolume[track] * songVolume / 64;
    volume = volume * masterVolume / 64;
    const Instrument* instrument = melodicInstrument(track);
    // With bit 0 of feedbackAlg set both operators are heard, so both must be scaled. Otherwise
    // operator 1 modulates the carrier, and changing its level would alter the timbre.
    if (isPercussionTrack(track) || (instrument && (instrument->feedbackAlg & 1)))
        chip.setVolume(track, volume);
    else
        chip.setCarrierVolume(track, volume);
}

CellContents PlaybackEngine::readCell(int line, int track, const uint8_t* unpackedPattern) const {
    CellContents cell;
    // A cell that cannot be read comes back with its default contents.
    if (!playing || !unpackedPattern || line < 0 || line >= PatternLines || !isTrack(track)) return cell;
    const uint8_t* entry = unpackedPattern + entryOffset(percussionMode, line, track);
    if (isPercussionTrack(track)) {
        cell.note = entry[0] >> 4;
        // A percussion entry has no octave, since the low digit of its first byte is the effect:
        // bytes 0x1C 0x20 read as note 1, effect C, parameter 0x20.
        cell.octave = 0xFF;
        cell.effect = entry[0] & 0x0F;
        cell.param = entry[1];
    } else {
        cell.note = entry[0] >> 4;
        cell.octave = entry[0] & 0x0F;
        cell.effect = entry[1] & 0x0F;
        cell.param = entry[2];
    }
    return cell;
}
