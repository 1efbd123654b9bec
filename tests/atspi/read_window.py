"""The window as a screen reader reads it, through the real accessibility bus (AT-SPI).

Finds the running prize draw on the bus, checks every control's role, name and description in reading
order, then presses the draw button twice through the bus and checks the winner: a
name change on the big number, the list's new line, and a notification that appears with the prize and the
number the display froze on (what a screen reader speaks wherever the focus is).
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


EXPECTED = [
    ("image", "", ""),
    ("label", "XXXXXXXX学校", "主办单位"),
    ("label", "岚栖抽奖", "抽奖活动的名称"),
    ("image", "", ""),
    ("label", "专用抽奖器", "副标题"),
    ("label", "版本：1.0", "程序的版本"),
    ("label", "信息组制作", "制作者"),
    ("image", "", ""),
    ("panel", "获奖名单", "获奖名单的框"),
    ("label", "获奖工号", "正在抽的奖项"),
    ("image", "", ""),
    ("list", "获奖名单", "抽中的奖项和工号，最新的在最下面"),
    ("label", "0000", "抽中的工号，滚动时不断变化"),
    ("push button", "开始抽奖", "开始或停止抽奖"),
    ("push button", "S.保存记录", "把获奖名单保存到文件"),
    ("label", "奖项说明：\n一等奖  1  人\n二等奖  6  人\n三等奖 12 人\n四等奖 20 人\n纪念奖 20 人", "各个奖项和获奖人数"),
    ("push button", "C.清空记录", "清空屏幕上的获奖名单"),
    ("push button", "X.退出", "退出抽奖程序"),
    ("page tab list", "信息组", ""),
]


def find_window():
    deadline = time.time() + 30
    while time.time() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "prize-draw" and app.get_child_count() > 0:
                return app.get_child_at_index(0)
        time.sleep(0.3)
    return None


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    window = find_window()
    if window is None:
        fail("the prize draw is not on the accessibility bus")
    if window.get_name() != "抽奖程序":
        fail("window named %r" % window.get_name())
    seen = []
    for i in range(window.get_child_count()):
        child = window.get_child_at_index(i)
        # A label's text may break its lines with CR LF, as the design writes them.
        seen.append((child.get_role_name(), child.get_name().replace("\r\n", "\n"), child.get_description()))
    if seen != EXPECTED:
        for got, want in zip(seen + [None] * len(EXPECTED), EXPECTED + [None] * len(seen)):
            print(("   " if got == want else "!! ") + repr(got) + "   expected " + repr(want))
        fail("the window does not read as designed")

    number = window.get_child_at_index(12)
    winners = window.get_child_at_index(11)
    draw = window.get_child_at_index(13)
    heard = []

    def on_name(event):
        heard.append((event.source.get_role_name(), event.source.get_name()))

    def on_showing(event):
        if event.detail1:
            heard.append(("shown " + event.source.get_role_name(), event.source.get_name()))

    listener = Atspi.EventListener.new(on_name)
    listener.register("object:property-change:accessible-name")
    shown = Atspi.EventListener.new(on_showing)
    shown.register("object:state-changed:showing")

    def spin(seconds):
        # Events come in with the replies of the bus: a question now and then lets them through.
        end = time.time() + seconds
        context = GLib.MainContext.default()
        while time.time() < end:
            context.iteration(False)
            window.get_child_count()
            time.sleep(0.02)

    Atspi.Action.do_action(draw, 0)  # start a roll
    spin(1.0)
    rolled = [name for role, name in heard if role == "label"]
    if not rolled:
        fail("the rolling number told the bus nothing")
    # Its name follows what is painted: at most once a frame, not at every tick of the 1 ms timer.
    if len(rolled) > 75:
        fail("the rolling number changed its name %d times in a second" % len(rolled))
    heard.clear()
    Atspi.Action.do_action(draw, 0)  # stop it
    spin(1.0)
    winner = number.get_name()
    if not (len(winner) == 4 and winner.isdigit()):
        fail("the number reads %r after the stop" % winner)
    if ("label", winner) not in heard:
        fail("the winner %s was not announced on the number: heard %r" % (winner, heard))
    if winners.get_child_count() != 2:
        fail("the list has %d lines" % winners.get_child_count())
    line = winners.get_child_at_index(1).get_name()
    if line != winner:
        fail("the new line reads %r, the number %r" % (line, winner))
    # And the stop is told wherever the focus is, as a notification that appears.
    if ("shown notification", "纪念奖：" + winner) not in heard:
        fail("the stop was not announced: heard %r" % heard)
    print("1 passed, 0 failed: the window reads as designed, and the winner %s was announced" % winner)


main()
