/*
 * Turns the bytes of standard input into line signals: each notifier activation does one read, and
 * FPendente keeps what is not yet a full line. After the end of input no further signal follows.
 */
#include "tools/demo/TEntradaTerminal.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace {

QString linhaDe(QByteArray bytes) {
    // Strips the carriage return of CRLF input.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

} // namespace

TEntradaTerminal::TEntradaTerminal(QObject* parent)
    : QObject(parent), FNotificador(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&FNotificador, &QSocketNotifier::activated, this, &TEntradaTerminal::ler);
}

bool TEntradaTerminal::EhTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

void TEntradaTerminal::ler() {
    char bloco[4096];
    const ssize_t lidos = ::read(STDIN_FILENO, bloco, sizeof bloco);
    if (lidos < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (lidos <= 0) {
        // At end of input the descriptor stays readable, so the notifier would fire without pause
        // if left enabled.
        FNotificador.setEnabled(false);
        if (!FPendente.isEmpty())
            emit LinhaLida(linhaDe(std::exchange(FPendente, {})));
        emit FimDaEntrada();
        return;
    }
    FPendente.append(bloco, lidos);
    // A line longer than any WhatsApp message is handed on in pieces rather than kept growing.
    constexpr qsizetype kMaximo = 65536;
    while (FPendente.size() > kMaximo && FPendente.left(kMaximo).indexOf('\n') < 0) {
        emit LinhaLida(linhaDe(FPendente.left(kMaximo)));
        FPendente.remove(0, kMaximo);
    }
    qsizetype fim = 0;
    while ((fim = FPendente.indexOf('\n')) >= 0) {
        // Decoding waits for the whole line, so a UTF-8 character split between two reads is
        // joined first.
        const QByteArray linha = FPendente.left(fim);
        FPendente.remove(0, fim + 1);
        emit LinhaLida(linhaDe(linha));
    }
}
