#pragma once

#include "event.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace draw {

// The checkable draw: every winner follows from a secret seed fixed (and committed to) before the
// audience's digits are known, so that anyone can recompute the winners once the seed is revealed.
// docs/checkable-draw.md describes the scheme for people who check it without this program.
namespace checkable {

inline constexpr int kSeedBytes = 32;
inline constexpr int kMinDigits = 6;  // enough that nobody could have guessed them beforehand
inline constexpr int kMaxDigits = 64;

// A digest of the participants (staff numbers and names) in their file's order and of the prize at every
// position: what the audience is shown before the draw, and what a check compares first. Lower-case hex of
// SHA-256. Version 1, of results saved before names were bound, had the staff numbers alone.
inline constexpr int kFingerprintVersion = 2;
QByteArray fingerprint(const Event& event, int version = kFingerprintVersion);

// SHA-256 of the seed, in lower-case hex: shown before the draw, while the seed stays secret.
QByteArray commitment(const QByteArray& seed);

// The 0-based index into a pool of poolSize of the winner at a position, at its attempt (0, then one more
// for each winner of the position voided as absent): HMAC-SHA256 keyed with the seed, rejection-sampled
// into the pool with no modulo bias.
int winnerIndex(const QByteArray& seed, const QByteArray& fingerprint, const QString& digits, int position,
                int attempt, int poolSize);
// The rejection sampling of it: the first of valueAt(0), valueAt(1), ... below 2^64 - (2^64 mod poolSize),
// modulo poolSize.
int sampleIndex(const std::function<quint64(int retry)>& valueAt, int poolSize);

// What a finished checkable draw's receipt sums up: a row a winner in the order drawn, and the earlier draws
// abandoned, as the results table gives them.
struct Result {
    struct Row {
        int position = 0;
        QString number;
        bool absent = false;
    };
    QByteArray fingerprint, commitment, seed;  // lower-case hex
    QString digits;
    QList<Row> rows;
    QStringList abandoned;
};

// A short digest of the whole result, "1a2b 3c4d 5e6f 7a8b": shown in the hall at the end and carried by
// every saved table, so that a photo of it shows whether a table was changed afterwards.
QString receipt(const Result& result);

// The audience's digits as the operator typed them (full-width digits and spaces allowed): 6 to 64 digits.
// Nothing if not.
std::optional<QString> audienceDigits(const QString& typed);

}  // namespace checkable
}  // namespace draw
