/* The start-up floor: the plainest full-screen program, which starts curses, shows one
   line and waits for a key. */
#include <curses.h>
#include <locale.h>

int main(void) {
  setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  mvaddstr(1, 0, "1:1 In the beginning God created the heaven and the earth.");
  refresh();
  getch();
  endwin();
  return 0;
}
