<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>korva::host</name>
    <message>
        <source>Primeira execução: será criado o banco de demonstração.
Escolha a senha dos usuários ANA, BRUNO e CARLA:</source>
        <translation>Primera ejecución: se creará la base de datos de demostración.
Elija la contraseña de los usuarios ANA, BRUNO y CARLA:</translation>
    </message>
    <message>
        <source>A pasta %1 não existe.
Verifique o caminho do banco de dados.</source>
        <translation>La carpeta %1 no existe.
Verifique la ruta de la base de datos.</translation>
    </message>
    <message>
        <source>O banco de dados %1 está somente para leitura.
Dê permissão de escrita ao arquivo e à sua pasta, ou indique outra cópia.</source>
        <translation>La base de datos %1 es de solo lectura.
Dé permiso de escritura al archivo y a su carpeta, o indique otra copia.</translation>
    </message>
    <message>
        <source>O arquivo %1 não é um banco de dados do Korva.
Indique o arquivo do banco de dados, ou um nome novo para criar o banco de demonstração.</source>
        <translation>El archivo %1 no es una base de datos de Korva.
Indique el archivo de la base de datos, o un nombre nuevo para crear la base de demostración.</translation>
    </message>
    <message>
        <source>O banco de dados %1 está danificado.
Restaure uma cópia de segurança ou indique outro arquivo.</source>
        <translation>La base de datos %1 está dañada.
Restaure una copia de seguridad o indique otro archivo.</translation>
    </message>
    <message>
        <source>Não foi possível abrir o banco de dados %1.
Verifique se é um arquivo e se você pode lê-lo.</source>
        <translation>No fue posible abrir la base de datos %1.
Verifique que sea un archivo y que usted pueda leerlo.</translation>
    </message>
    <message>
        <source>Sem a senha dos usuários de demonstração o banco não é criado.</source>
        <translation>Sin la contraseña de los usuarios de demostración la base de datos no se crea.</translation>
    </message>
    <message>
        <source>Não foi possível abrir o banco de dados %1:
%2</source>
        <translation>No fue posible abrir la base de datos %1:
%2</translation>
    </message>
    <message>
        <source>Senha do usuário %1:</source>
        <translation>Contraseña del usuario %1:</translation>
    </message>
    <message>
        <source>Usuário ou senha inválidos.</source>
        <translation>Usuario o contraseña inválidos.</translation>
    </message>
    <message>
        <source>Usuário ou senha inválidos pela terceira vez: o programa será encerrado.</source>
        <translation>Usuario o contraseña inválidos por tercera vez: el programa se cerrará.</translation>
    </message>
    <message>
        <source>A empresa %1 não existe neste banco de dados.
Indique outra com --company.</source>
        <translation>La empresa %1 no existe en esta base de datos.
Indique otra con --company.</translation>
    </message>
    <message>
        <source>Não foi possível carregar o módulo %1:
%2</source>
        <translation>No fue posible cargar el módulo %1:
%2</translation>
    </message>
    <message>
        <source>O módulo %1 não exporta DBSync, Ex_F_OrdemCompra e LibExit.</source>
        <translation>El módulo %1 no exporta DBSync, Ex_F_OrdemCompra y LibExit.</translation>
    </message>
</context>
</TS>
