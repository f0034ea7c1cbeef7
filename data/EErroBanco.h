#pragma once

#include <QString>

#include <stdexcept>

// A failed database operation. The message is the operator-readable text; nativo is the server's error code
// (0 when the failure did not come from the server).
class EErroBanco : public std::runtime_error {
public:
    explicit EErroBanco(const QString& mensagem, int nativo = 0)
        : std::runtime_error(mensagem.toStdString()), FMensagem(mensagem), FNativo(nativo) {}

    const QString& Mensagem() const { return FMensagem; }
    int Nativo() const { return FNativo; }

private:
    QString FMensagem;
    int FNativo = 0;
};
