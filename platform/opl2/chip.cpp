/*
 * Joins the bus, the engine and a separate set of status timers, and keeps a copy of the registers
 * as written for reading back. A write passes through the bus, which queues an event for the
 * engine to apply while rendering, but the copy changes at once. Since a later strobe can cancel a
 * queued landing, the byte it replaced is remembered until the next write.
 */
#include "platform/opl2/opl2.h"

namespace opl2 {

namespace {

// The register number under which a slot or channel register is kept in the written copy.
uint8_t canonicalNumber(const RegisterTarget& t) {
    if (t.kind == RegisterTarget::Kind::Operator) {
        constexpr uint8_t Group[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
        constexpr uint8_t OffsetOfSlot[SlotCount] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                     0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                                     0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
        return static_cast<uint8_t>(Group[t.field] + OffsetOfSlot[t.index]);
    }
    constexpr uint8_t Group[3] = {0xA0, 0xB0, 0xC0};
    return static_cast<uint8_t>(Group[t.field] + t.index);
}

}  // namespace

Chip::Chip() { reset(); }

void Chip::reset() {
    engine_.reset();
    bus_.reset();
    statusTimers_.reset();
    written_ = {};
    lastLanding_ = {};
}

// Undoes the copy's last change after the bus cancelled that landing. If the landing had not
// touched the copy, valid is false and nothing is restored.
void Chip::restoreShadow() {
    if (lastLanding_.valid) written_[lastLanding_.number] = lastLanding_.value;
    lastLanding_.valid = false;
}

void Chip::writeAddress(uint64_t clock, uint8_t value) {
    if (bus_.writeAddress(clock, value, engine_.events())) restoreShadow();
    lastLanding_.valid = false;
}

void Chip::writeData(uint64_t clock, uint8_t value) {
    const DataWriteResult r = bus_.writeData(clock, value, engine_.events());
    // Must run before the new byte is saved: if a register holds 0x10 and a cancelled 0x20 is
    // followed by 0x30, the old value remembered has to be 0x10.
    if (r.cancelledPrevious) restoreShadow();
    lastLanding_.valid = false;
    const RegisterEvent& e = r.event;
    switch (r.kind) {
        case DataWriteResult::Kind::Ignored: break;
        case DataWriteResult::Kind::Direct:
            written_[e.number] = e.value;
            // Both timer sets take the write now, but advance separately: one with status reads,
            // the other with rendering.
            if (e.number == 0x02 || e.number == 0x03 || e.number == 0x04) {
                statusTimers_.write(e.cycle, e.number, e.value);
                engine_.timers().write(e.cycle, e.number, e.value);
            }
            break;
        case DataWriteResult::Kind::Landing: {
            // With waveform select off the byte will not land, so the copy stays as it is.
            if (e.target.field == OpWaveform && e.target.kind == RegisterTarget::Kind::Operator &&
                !(written_[0x01] & 0x20))
                break;
            const uint8_t number = canonicalNumber(e.target);
            lastLanding_ = ShadowRestore{number, written_[number], true};
            written_[number] = e.value;
            break;
        }
    }
}

uint8_t Chip::readStatus(uint64_t clock) {
    statusTimers_.advanceTo(clock / 4);
    return statusTimers_.status();
}

void Chip::generate(int16_t* out, size_t count) { engine_.generate(out, count); }

uint64_t Chip::samplesGenerated() const { return engine_.sample(); }

bool Chip::isSilent() const { return engine_.isSilent(); }

void Chip::setCycleByCycle(bool on) { engine_.setCycleByCycle(on); }

void Chip::setWideInstructions(bool on) { engine_.setWideInstructions(on); }

// Gives the value as written, which may still be waiting to land in the engine.
uint8_t Chip::registerValue(uint8_t address) const {
    if (isDirectRegister(address)) return written_[address];
    if (address < 0x20) return 0;
    const RegisterTarget t = decodeRegister(address);
    if (t.kind == RegisterTarget::Kind::Nowhere) return 0;
    return written_[canonicalNumber(t)];
}

}  // namespace opl2
