#include "bridge/script/TConsoleAnswer.h"

#include "bridge/records/TResponseConsoleMessage.h"
#include "bridge/script/TAnswerTypes.h"
#include "bridge/script/TConsoleIntake.h"

namespace {

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The code unit of a \uXXXX escape starting at `at` (the backslash), or -1.
int escapedUnit(const QString& text, qsizetype at) {
    if (at + 5 >= text.size() || text[at] != u'\\' || text[at + 1] != u'u')
        return -1;
    for (qsizetype i = at + 2; i < at + 6; ++i)
        if (!isHex(text[i]))
            return -1;
    return text.mid(at + 2, 4).toInt(nullptr, 16);
}

// JSON.stringify writes a lone surrogate (half of an emoji cut off) as a \uD8xx escape, which a strict
// parser refuses, and the whole answer, every other message with it, would be lost: such an escape becomes
// U+FFFD. Pairs and everything else stay as they are.
QString withoutLoneSurrogates(const QString& text) {
    if (!text.contains(QLatin1String("\\u"), Qt::CaseInsensitive))
        return text;
    QString out;
    out.reserve(text.size());
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!inString) {
            inString = c == u'"';
            out += c;
            continue;
        }
        if (c == u'"') {
            inString = false;
            out += c;
            continue;
        }
        if (c != u'\\' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const int unit = escapedUnit(text, i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int next = escapedUnit(text, i + 6);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out += text.mid(i, 12);
                i += 11;
            } else {
                out += QLatin1String("\\ufffd");
                i += 5;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out += QLatin1String("\\ufffd");
            i += 5;
        } else {
            out += text.mid(i, 2); // any other escape, kept whole
            ++i;
        }
    }
    return out;
}

// The record of the envelope's type, from the text its row names.
std::shared_ptr<TRecordRoot> recordFor(const TResponseConsoleMessage& envelope) {
    const TAnswerType& row = AnswerType(envelope.TypeHeader);
    if (!row.build)
        return nullptr;
    switch (row.source) {
    case TAnswerType::TSource::Whole:
        return row.build(withoutLoneSurrogates(envelope.JsonString));
    case TAnswerType::TSource::Unwrapped:
        return row.build(withoutLoneSurrogates(TConsoleAnswer::Unwrapped(envelope.result)));
    case TAnswerType::TSource::Result:
        break;
    }
    return row.build(withoutLoneSurrogates(envelope.result));
}

// Answers the dispatcher drops before looking at their type.
bool dropped(const TResponseConsoleMessage& envelope) {
    return envelope.JsonString.isEmpty() || envelope.JsonString == QStringView(FrmConsole_JS_RetornoVazio) ||
           envelope.TypeHeader == TTypeHeader::Th_None ||
           envelope.result == QStringView(FrmConsole_JS_RetornoVazio);
}

} // namespace

std::shared_ptr<const TConsoleAnswer> TConsoleAnswer::FromConsoleText(const QString& text) {
    if (TConsoleIntake::Check(text) != TConsoleIntake::TVerdict::Envelope)
        return nullptr;
    auto answer = std::make_shared<TConsoleAnswer>();
    answer->Envelope = BuildFromText<TResponseConsoleMessage>(withoutLoneSurrogates(text));
    if (!dropped(*answer->Envelope))
        answer->Record = recordFor(*answer->Envelope);
    return answer;
}

QString TConsoleAnswer::Unwrapped(const QString& resultText) {
    if (resultText.size() <= 11)
        return QString();
    return resultText.mid(10, resultText.size() - 11);
}

TTypeHeader TConsoleAnswer::Type() const {
    return Envelope ? Envelope->TypeHeader : TTypeHeader::Th_None;
}

const QString& TConsoleAnswer::ResultText() const {
    static const QString none;
    return Envelope ? Envelope->result : none;
}
