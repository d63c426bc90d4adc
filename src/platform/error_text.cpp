// System error numbers in French words.
#include "platform/error_text.h"

#include <cerrno>
#include <cstring>

namespace quorin {

// Takes the number as an argument instead of reading errno, so a caller that does other work
// before reporting must save errno first. Numbers that call for the same words share a case.
std::string SystemErrorText(int error) {
  switch (error) {
    case ENOENT:
      return "fichier ou répertoire absent";
    case EACCES:
    case EPERM:
      return "permission refusée";
    case ENOSPC:
      return "plus de place sur le disque";
    case EDQUOT:
      return "quota de disque atteint";
    case EFBIG:
      return "fichier trop grand";
    case EROFS:
      return "système de fichiers en lecture seule";
    case EIO:
      return "erreur d'entrée-sortie";
    case ENOTDIR:
      return "un élément du chemin n'est pas un répertoire";
    case EISDIR:
      return "c'est un répertoire";
    case EEXIST:
      return "le fichier existe déjà";
    case ENAMETOOLONG:
      return "nom trop long";
    case ELOOP:
      return "trop de liens symboliques";
    case EMFILE:
    case ENFILE:
      return "trop de fichiers ouverts";
    case ENOMEM:
      return "mémoire insuffisante";
    case EXDEV:
      return "déplacement entre deux systèmes de fichiers";
    default:
      // strerror may reuse its buffer on a later call; the conversion to std::string copies the
      // text at once, so the result stays valid.
      return std::strerror(error);  // rare enough to be left in the system's words
  }
}

}  // namespace quorin
