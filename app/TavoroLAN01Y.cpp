// The phone in its yellow skin.

#include "shell/PhoneApplication.h"
#include "skins/PhoneDesign.h"

int main(int argc, char *argv[])
{
    return runPhone(argc, argv, QStringLiteral("携帯電話指導用ソフトTavoroLAN"), yellowDesign());
}
