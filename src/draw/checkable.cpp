/*
 * Builds the byte strings of the checkable draw and hashes them with SHA-256. The fingerprint of
 * the event, the audience's digits, a position and an attempt form the message of an HMAC keyed
 * with the seed, and its output is reduced to a pool index. The receipt then hashes the finished
 * result. Labels, separators and field order are all part of the hashed bytes, so changing one
 * changes the digests and winners computed from them.
 */
#include "checkable.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QtEndian>

namespace draw::checkable {

QByteArray fingerprint(const Event& event, int version) {
    QByteArray text = "prize-draw fingerprint " + QByteArray::number(version) + "\nparticipants " +
                      QByteArray::number(event.participants.size()) + '\n';
    for (qsizetype i = 0; i < event.participants.size(); ++i) {
        const QString number = event.participants.number(i).toString();
        text += number.toUtf8();
        if (version >= 2) text += '\t' + event.nameOf(number).toUtf8();
        text += '\n';
    }
    // The closing entry has no winner, so the schedule part ends one position before it.
    const int winners = event.closingPosition() - 1;
    text += "schedule " + QByteArray::number(winners) + '\n';
    for (int position = 1; position <= winners; ++position)
        text += QByteArray::number(position) + '\t' + event.scheduleEntry(position).toUtf8() + '\n';
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

QByteArray commitment(const QByteArray& seed) {
    return QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex();
}

int winnerIndex(const QByteArray& seed, const QByteArray& fingerprint, const QString& digits, int position,
                int attempt, int poolSize) {
    const QByteArray message = fingerprint + '\n' + digits.toUtf8() + '\n' + QByteArray::number(position) +
                               '\n' + QByteArray::number(attempt) + '\n';
    return sampleIndex(
        [&](int retry) {
            // The retry number ends the message, so a rejected value leads to a fresh MAC while
            // the whole sequence stays reproducible.
            const QByteArray mac = QMessageAuthenticationCode::hash(message + QByteArray::number(retry), seed,
                                                                    QCryptographicHash::Sha256);
            // Takes the first 8 of the MAC's 32 bytes, in the same byte order on every machine.
            return qFromBigEndian<quint64>(mac.constData());
        },
        poolSize);
}

int sampleIndex(const std::function<quint64(int retry)>& valueAt, int poolSize) {
    // The largest multiple of poolSize that 64 bits hold: values at or above it would favour the first
    // numbers of the pool, and are drawn again.
    const quint64 n = quint64(poolSize);
    // With poolSize 3, 2^64 mod 3 is 1, so only the top value is rejected; with 4 the outer % n
    // turns 4 into 0 and nothing is. poolSize must not be 0, which would divide by zero.
    const quint64 limit = ~quint64{0} - (~quint64{0} % n + 1) % n;  // 2^64 - (2^64 mod n), less one
    for (int retry = 0;; ++retry) {
        const quint64 value = valueAt(retry);
        if (value <= limit) return int(value % n);
    }
}

QString receipt(const Result& result) {
    QByteArray text = "prize-draw receipt 1\nfingerprint " + result.fingerprint + "\ncommitment " +
                      result.commitment + "\ndigits " + result.digits.toUtf8() + "\nseed " + result.seed +
                      '\n';
    for (const Result::Row& row : result.rows)
        text += QByteArray::number(row.position) + '\t' + row.number.toUtf8() + '\t' +
                (row.absent ? "absent" : "won") + '\n';
    for (const QString& abandoned : result.abandoned) text += "abandoned " + abandoned.toUtf8() + '\n';
    // Keeps 16 hex digits, 64 bits of the hash, for four groups of four.
    const QString hex =
        QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(16));
    return QStringList{hex.mid(0, 4), hex.mid(4, 4), hex.mid(8, 4), hex.mid(12, 4)}.join(QLatin1Char(' '));
}

std::optional<QString> audienceDigits(const QString& typed) {
    // Must come first: it also turns the full-width space into the plain one removed next, so "123
    // 456" counts as six digits.
    QString digits = typed.normalized(QString::NormalizationForm_KC);  // full-width digits too
    digits.remove(QLatin1Char(' '));
    if (digits.size() < kMinDigits || digits.size() > kMaxDigits) return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return digits;
}

}  // namespace draw::checkable
