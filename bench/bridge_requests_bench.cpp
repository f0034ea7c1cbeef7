// Building send requests: 10,000 realistic bot texts (emoji, accents, the two-character line breaks) through
// the template, the placeholder filling and the safe encoding, against a plain deep copy of the same texts.
#include "bridge/script/TScriptRequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

// Stands in for the page: a script handed to it is only measured, so the timings hold no browser
// work.
class CountingRunner : public IScriptRunner {
public:
    void ExecuteJS(const QString& PScript, TRunMode, const QString&, int) override {
        total += PScript.size();
    }
    void ReleaseConnection() override {}
    qint64 total = 0;
};

QStringList realisticTexts(int count) {
    // Each "\\n" is a backslash and an n, not a real line break. Some literals are split after
    // \xB3 because the d that follows is a hex digit and would be read into the escape.
    const QStringList samples{
        QString::fromUtf8(
            "Ol\xC3\xA1, *Jo\xC3\xA3o*! \xF0\x9F\x91\x8B\\nSeja bem-vindo ao Clube \xF0\x9F\x8F\x8A\\n\\n"
            "1\xEF\xB8\x8F\xE2\x83\xA3 Comprar passaporte\\n2\xEF\xB8\x8F\xE2\x83\xA3 Endere\xC3\xA7o\\n"
            "3\xEF\xB8\x8F\xE2\x83\xA3 Falar com atendente \xF0\x9F\x91\xA9\xF0\x9F\x8F\xBC\xE2\x80\x8D"
            "\xF0\x9F\x92\xBC\\n0\xEF\xB8\x8F\xE2\x83\xA3 Sair"),
        QString::fromUtf8(
            "*Resumo do pedido* \xF0\x9F\xA7\xBE\\n2 x PASSAPORTE ADULTO ..... R$ 120,00\\n"
            "1 x QUIOSQUE ..... R$ 80,00\\n*Total: R$ 200,00*\\n\\nDigite *S* para confirmar ou *N* "
            "para cancelar."),
        QString::fromUtf8("Pagamento aprovado \xE2\x9C\x85\\nApresente este c\xC3\xB3"
                          "digo na portaria: *A1B2C3*\\n"
                          "Bom divers\xC3\xA3o! \xF0\x9F\x8C\x9E\xF0\x9F\x92\xA6"),
        QString::fromUtf8(
            "Copie o c\xC3\xB3"
            "digo PIX abaixo e cole no app do seu banco:\\n00020101021226880014br.gov."
            "bcb.pix2566qrcodes.example.com/v2/cobv/9d36b84f-c70b-478f-b95c-12729b90ca255204000053039865"
            "802BR5925CLUBE DE LAZER EXEMPLO6009SAO PAULO62070503***63041D3D"),
        QString::fromUtf8("Informe seu nome completo, por favor \xF0\x9F\x99\x82"),
    };
    QStringList texts;
    texts.reserve(count);
    // The samples repeat in turn and the index makes each text unique: i = 7 takes the third
    // sample and ends it with "7".
    for (int i = 0; i < count; ++i)
        texts.append(samples[i % samples.size()] + QString::number(i));
    return texts;
}

// Returns the fastest run in microseconds, the one least disturbed by other load. The time covers
// the whole of work(), so callers divide by their item count.
template <class F> double bestMicros(int runs, F&& work) {
    double best = 1e18;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        work();
        best = std::min(best, clock.nsecsElapsed() / 1000.0);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int count = 10000;
    const QStringList texts = realisticTexts(count);
    const QString number = QStringLiteral("5511987654321@c.us");

    CountingRunner runner;
    TScriptRequests requests(runner);
    // One run sends all the texts: a best run of 25,000 us would print as 2.500 us per request and
    // 25.0 ms.
    const double build = bestMicros(5, [&] {
        for (const QString& text : texts)
            requests.Send(number, text);
    });

    // Adds up over all five runs, hence the division by 5 in the printed average; that 5 must
    // follow the run count below.
    qint64 copied = 0;
    const double copy = bestMicros(5, [&] {
        for (const QString& text : texts) {
            // Built from pointer and length so that the characters are really copied; copying the
            // QString itself would only share its buffer.
            QString deep(text.constData(), text.size());
            copied += deep.size();
        }
    });

    std::printf("send requests built: %d (texts of %lld characters on average)\n", count,
                static_cast<long long>(copied / 5 / count));
    std::printf("build request: %.3f us per request (%.1f ms for %d)\n", build / count, build / 1000.0,
                count);
    std::printf("plain copy:    %.3f us per text (%.1f ms for %d)\n", copy / count, copy / 1000.0, count);
    std::printf("ratio build/copy: %.1f\n", build / copy);
    // The exit code is 1 when no script text reached the runner, since the build times would then
    // mean nothing.
    return runner.total > 0 ? 0 : 1;
}
