#pragma once

#include "common/EChatbot.h"

// A failed database operation. The message is the operator-readable text; nativo is the server's error code
// (0 when the failure did not come from the server).
class EErroBanco : public EChatbot {
public:
    explicit EErroBanco(const QString& mensagem, int nativo = 0) : EChatbot(mensagem), FNativo(nativo) {}

    int Nativo() const { return FNativo; }

private:
    int FNativo = 0;
};
