#pragma once

#include <QString>

// The PIX account row (table conta_banco, codigo 2). Empty text or zero where the column is null or the row
// is missing.
struct TContaPix {
    int codigo = 0;
    QString pix_client_id;
    QString pix_secret_key;
    QString pix_acess_key;
    int pix_ambiente = 0; // 0 sandbox, 1 production
    QString pix_carteira;
};
