#!/usr/bin/env python3
"""Draws the 103 built-in comment emojis (emoji/images/01.png to 103.png, 24 x 24
at twice that resolution) and writes the seed catalogue beside them: the SQLite
file emoji/emojis.db with one row per emoji and the settings file
emoji/emojis.conf with an empty ETag and recent list. Each face is a disc in
one of a few hues with eyes and a mouth whose shape follows the emoji's number,
so that neighbours look different. Uses the drawing helpers of
make-pictures.py. Run it again after changing a drawing; the output is
committed so that the build needs no Python."""

import importlib.util
import os
import sqlite3

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("make_pictures", os.path.join(HERE, "make-pictures.py"))
pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pictures)

COUNT = 103
SIZE, SCALE = 24, 2

NAMES_EN = [
    "Smile", "Grin", "Joyful", "Scowl", "Cool", "Sob", "Shy", "Silent", "Sleep", "Cry", "ThumbsUp", "Thanks",
    "Shake", "Hello", "OK", "Clap", "Awesome", "FistBump", "Fighting", "Salute", "Victory", "Bow", "Busy", "No",
    "Celebrate", "Reward", "Rose", "Heart", "Get it", "Done", "Awkward", "Angry", "Tongue", "Grimace", "Surprise",
    "Frown", "Blush", "Puke", "Chuckle", "Drool", "Boring", "Smug", "Drowsy", "Sweat", "Laugh", "Determined",
    "Scold", "Shocked", "Shhh", "Dizzy", "Toasted", "Peep", "Bye", "Clap", "Trick", "Bah", "Yawn", "Hmm",
    "Shrunken", "TearingUp", "Sly", "Kiss", "Whimper", "LOL", "Haha", "Sick", "Flushed", "TearsofJoy", "Panic",
    "Speechless", "Hey", "Facepalm", "Smart", "Concerned", "Yeah", "Onlooker", "Please", "Doge", "MyBad", "Wow",
    "Wink", "Happy", "Love", "LoveYa", "Like", "FingerHeart", "TouchHead", "SideEye", "LetMeThink", "Mummy",
    "Moved", "NoSee", "Bored", "Suffering", "Sigh", "Incredible", "Borken", "Jealous", "Pig", "Clown", "Gift",
    "Packet", "PigNose",
]

NAMES_ZH = [
    "微笑", "呲牙", "愉快", "皱眉", "酷", "大哭", "害羞", "闭嘴", "睡", "流泪", "点赞", "谢谢",
    "握手", "你好", "好的", "鼓掌", "厉害", "碰拳", "加油", "敬礼", "胜利", "抱拳", "忙", "不要",
    "庆祝", "红包", "玫瑰", "爱心", "收到", "完成", "尴尬", "发怒", "调皮", "撇嘴", "惊讶",
    "难过", "脸红", "吐", "偷笑", "流口水", "无聊", "得意", "困", "流汗", "大笑", "奋斗",
    "咒骂", "惊恐", "嘘", "晕", "衰", "偷看", "再见", "拍手", "坏笑", "切", "打哈欠", "嗯",
    "委屈", "快哭了", "阴险", "亲亲", "可怜", "笑哭", "哈哈", "生病", "脸红了", "喜极而泣", "慌张",
    "无语", "嘿", "捂脸", "机智", "担心", "耶", "吃瓜", "拜托", "狗头", "我的错", "哇",
    "眨眼", "开心", "爱你", "比心", "喜欢", "手指比心", "摸头", "斜眼", "让我想想", "木乃伊",
    "感动", "不看", "无聊了", "痛苦", "叹气", "不可思议", "心碎", "嫉妒", "猪头", "小丑", "礼物",
    "红包袋", "猪鼻",
]

HUES = [(255, 200, 61), (255, 170, 80), (250, 140, 120), (120, 190, 255), (140, 210, 140), (200, 160, 240)]
INK = (70, 45, 20)


def face(n):
    """Emoji n (1 to 103): a disc of a hue, two eyes and a mouth."""
    hue = HUES[n % len(HUES)]
    eye_gap = 3.0 + (n % 3) * 0.6
    eye_r = 1.2 + ((n // 3) % 3) * 0.4
    mouth = (n // 9) % 4  # smile, frown, open, flat
    c = 12.0

    def layer(x, y):
        out = [(hue, pictures.cover(pictures.circle(x, y, c, c, 10.5), SCALE))]
        eyes = min(pictures.circle(x, y, c - eye_gap, 9.5, eye_r), pictures.circle(x, y, c + eye_gap, 9.5, eye_r))
        out.append((INK, pictures.cover(eyes, SCALE)))
        if mouth == 0:
            d = pictures.arc(x, y, c, 12.0, 5.0, -160, -20, 0.8)
        elif mouth == 1:
            d = pictures.arc(x, y, c, 20.0, 5.0, 30, 150, 0.8)
        elif mouth == 2:
            d = pictures.circle(x, y, c, 16.0, 2.0)
        else:
            d = pictures.capsule(x, y, c - 3.5, 16.0, c + 3.5, 16.0, 0.8)
        out.append((INK, pictures.cover(d, SCALE)))
        return out

    return pictures.render(SIZE * SCALE, SIZE * SCALE, SCALE, [layer])


def main():
    assert len(NAMES_EN) == COUNT and len(NAMES_ZH) == COUNT
    folder = os.path.join(HERE, "emoji")
    images = os.path.join(folder, "images")
    os.makedirs(images, exist_ok=True)
    rows = []
    for n in range(1, COUNT + 1):
        name = "%02d.png" % n
        pictures.write_png(os.path.join(images, name), SIZE * SCALE, SIZE * SCALE, face(n))
        rows.append(("&#%X;" % (0x1F000 + n), "qrc:///images/" + name, NAMES_ZH[n - 1], NAMES_EN[n - 1],
                     ":/images/" + name))
    database = os.path.join(folder, "emojis.db")
    if os.path.exists(database):
        os.remove(database)
    connection = sqlite3.connect(database)
    connection.execute("CREATE TABLE IF NOT EXISTS app_comment_emoji (id TEXT NOT NULL, url TEXT NOT NULL, "
                       "toast TEXT, toast_en TEXT, file_path TEXT, PRIMARY KEY(id))")
    connection.executemany("INSERT INTO app_comment_emoji VALUES (?, ?, ?, ?, ?)", rows)
    connection.commit()
    connection.execute("VACUUM")
    connection.close()
    with open(os.path.join(folder, "emojis.conf"), "w", encoding="utf-8") as conf:
        conf.write("[General]\netag=\nrecent-used=\n")


if __name__ == "__main__":
    main()
