-- The store database tables and columns the bot reads and writes. The program never creates tables: the
-- club's management system owns them; the tests and the demo create them from this file.
-- Text is Windows-1252 (MySQL's latin1), as in the club's server.

CREATE TABLE parametros (
    codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    empresa INT NOT NULL,
    fantasia VARCHAR(50),
    endereco VARCHAR(50),
    numero VARCHAR(20),
    bairro VARCHAR(50),
    cidade VARCHAR(50),
    uf VARCHAR(2),
    cep VARCHAR(9),
    cnpj VARCHAR(20),
    site1 VARCHAR(100),
    tipomovpadrao INT,
    historico_venda INT,
    tabelapadrao INT,
    pix INT,
    condicao INT,
    KEY parametros_empresa (empresa)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE parametrosclube (
    codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    passaporteadulto INT,
    passaporteinfantil INT,
    quiosquegrande INT,
    quiosquemedio INT,
    quiosquepequeno INT
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE produto (
    codigo INT NOT NULL PRIMARY KEY,
    nome VARCHAR(500),
    descricao VARCHAR(250),
    custo DOUBLE DEFAULT 0,
    mostranozapp CHAR(1) DEFAULT 'N',
    ativo CHAR(1) DEFAULT 'S'
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE cliente (
    codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    razao VARCHAR(150),
    fantasia VARCHAR(150),
    cpf VARCHAR(20),
    fone1 VARCHAR(20),
    fone2 VARCHAR(20),
    data DATE,
    tipo INT,
    opcao VARCHAR(20),
    usuario INT,
    origem_clie INT,
    ativo CHAR(1) DEFAULT 'S',
    KEY cliente_fone1 (fone1),
    KEY cliente_fone2 (fone2)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

-- One counter for the whole table: every insert gets a new number, whatever its tipo.
CREATE TABLE numero_nota (
    numero INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    tipo VARCHAR(20) NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE conta_banco (
    codigo INT NOT NULL PRIMARY KEY,
    descricao VARCHAR(100),
    pix_client_id VARCHAR(500),
    pix_secret_key VARCHAR(500),
    pix_acess_key VARCHAR(500),
    pix_ambiente INT DEFAULT 0,
    pix_carteira VARCHAR(500)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE prod_ecomerce_temp (
    codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    cod INT,
    item INT,
    produto INT,
    descricao VARCHAR(500),
    qtde DOUBLE,
    valor DOUBLE,
    cliente INT,
    id_conversa VARCHAR(200),
    data DATETIME,
    hora TIME,
    data_pagamento DATE,
    usuario INT,
    frete_valor DOUBLE,
    forma_pagamento INT,
    observacao VARCHAR(2000),
    tabela_preco INT,
    historico INT,
    empresa INT,
    tipomovimento INT,
    setor INT,
    order_id VARCHAR(200),
    chave_pix VARCHAR(5000),
    pagamento_id VARCHAR(200),
    pagamento_enviado CHAR(1),
    finalizado DATE,
    KEY prod_ecomerce_temp_cod (cod),
    KEY prod_ecomerce_temp_cliente (cliente),
    KEY prod_ecomerce_temp_order_id (order_id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE whatsap_catalogo (
    codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    data DATE,
    ativo CHAR(1) DEFAULT 'S',
    catalogo LONGBLOB
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE pedido (
    codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    empresa INT,
    usuario INT,
    realizado INT,
    cliente INT,
    setor INT,
    tabela_preco INT,
    forma_pagto INT,
    condicao INT,
    nota INT,
    status VARCHAR(2),
    faturado VARCHAR(2),
    numnota VARCHAR(20),
    subtotal DOUBLE,
    desconto DOUBLE,
    frete DOUBLE,
    juroscheque DOUBLE,
    boleto DOUBLE,
    total DOUBLE,
    soma DOUBLE,
    data DATE,
    data_entrega DATE,
    data_entregado DATE,
    data_encerrado DATE,
    KEY pedido_cliente (cliente)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;

CREATE TABLE items_pedido (
    codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    item INT,
    pedido INT,
    produto INT,
    empresa INT,
    descricao VARCHAR(500),
    tipo VARCHAR(2),
    opcao VARCHAR(20),
    quantidade DOUBLE,
    valor DOUBLE,
    total DOUBLE,
    desconto DOUBLE,
    status DOUBLE,
    recebedor DOUBLE,
    quant_recebido DOUBLE,
    devolvido DOUBLE,
    data DATE,
    KEY items_pedido_pedido (pedido)
) ENGINE=InnoDB DEFAULT CHARSET=latin1;
