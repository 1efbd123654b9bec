#pragma once

#include "event.h"

#include <QByteArray>
#include <QString>

namespace draw {

// The checkable draw: every winner follows from a secret seed fixed (and committed to) before the
// audience's digits are known, so that anyone can recompute the winners once the seed is revealed.
// docs/checkable-draw.md describes the scheme for people who check it without this program.
namespace checkable {

inline constexpr int kSeedBytes = 32;
inline constexpr int kMinDigits = 6;  // enough that nobody could have guessed them beforehand
inline constexpr int kMaxDigits = 64;

// A digest of the participants in their file's order and of the prize at every position: what the
// audience is shown before the draw, and what a check compares first. Lower-case hex of SHA-256.
QByteArray fingerprint(const Event& event);

// SHA-256 of the seed, in lower-case hex: shown before the draw, while the seed stays secret.
QByteArray commitment(const QByteArray& seed);

// The 0-based index into a pool of poolSize of the winner at a position, at its attempt (0, then one more
// for each winner of the position voided as absent): HMAC-SHA256 keyed with the seed, rejection-sampled
// into the pool with no modulo bias.
int winnerIndex(const QByteArray& seed, const QByteArray& fingerprint, const QString& digits, int position,
                int attempt, int poolSize);

// The audience's digits as the operator typed them (full-width digits and spaces allowed): 6 to 64 digits.
// Nothing if not.
std::optional<QString> audienceDigits(const QString& typed);

}  // namespace checkable
}  // namespace draw
