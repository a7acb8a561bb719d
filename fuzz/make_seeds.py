#!/usr/bin/env python3
"""Writes the seeds of the page rewrite (typed values and boxes in the harness's input form) and
of the hand-over frames. The page and image harnesses also take the tests' fixtures as seeds."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    path = os.path.join(here, "corpus", folder, name)
    with open(path, "wb") as f:
        f.write(data)


SEP = b"\x1f"
PAGE = (b"<html>\r\n<head>\r\n<title>Seed page</title>\r\n"
        b"<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\">\r\n"
        b"<meta name=\"description\" content=\"old\">\r\n  <META NAME=\"robots\" content=\"noindex\">\r\n"
        b"</head>\r\n<body><meta name=\"author\" content=\"in the body\"></body>\r\n</html>\r\n")


def typed(flags, description, keywords, author, page=PAGE):
    return b"Q" + bytes([flags]) + description + SEP + keywords + SEP + author + SEP + page


write("page_rewrite", "typed_quotes_and_markup.q",
      typed(0b00011, b"Say \"hi\" <b>now</b>", b"a, b", b"Ann"))
write("page_rewrite", "typed_all_boxes.q", typed(0b11111, b"", b"", b""))
write("page_rewrite", "typed_entities.q", typed(0b00001, b"&lt; is not <, &amp; is not &", b"&quot;", b"A & B"))
write("page_rewrite", "typed_latin1_bytes.q", typed(0b00100, b"caf\xe9 cr\xe8me", b"\xff\xfe", b"Bj\xf6rk"))
write("page_rewrite", "typed_line_breaks.q", typed(0b01000, b"one\r\ntwo", b"x\ny", b"tab\there"))
write("page_rewrite", "typed_lf_page.q",
      typed(0b10010, b"lf", b"k", b"a", PAGE.replace(b"\r\n", b"\n")))
write("page_rewrite", "typed_no_head.q", typed(0, b"d", b"k", b"a", b"<html><body>no head</body></html>"))


def frame(kind, fields=b""):
    body = struct.pack("<HH", 1, kind) + fields
    return struct.pack("<I", len(body)) + body


def text(b):
    return struct.pack("<I", len(b)) + b


WINDOW = 1 << 27 | 1  # a window handle value of this process's first window
WM_COPYDATA, WM_NULL, WM_SETTEXT, WM_GETTEXTLENGTH = 0x4A, 0x0, 0x0C, 0x0E
write("handover_frame", "list_info_prop", frame(1) + frame(2, struct.pack("<I", WINDOW)) +
      frame(3, struct.pack("<I", WINDOW) + text(b"Quorvel TESH_APPLICATION")))
write("handover_frame", "copydata_handover",
      frame(4, struct.pack("<IIQQ", WINDOW, WM_COPYDATA, 0, 0) + text(b"/home/user/page.html")))
write("handover_frame", "copydata_empty_payload", frame(4, struct.pack("<IIQQ", WINDOW, WM_COPYDATA, 0, 0) + text(b"")))
write("handover_frame", "post_and_activate",
      frame(5, struct.pack("<IIQQ", WINDOW, WM_NULL, 0, 0)) + frame(6, struct.pack("<I", WINDOW)))
write("handover_frame", "integer_message", frame(4, struct.pack("<IIQQ", WINDOW, WM_GETTEXTLENGTH, 0, 0) + text(b"")))
write("handover_frame", "address_message_refused", frame(4, struct.pack("<IIQQ", WINDOW, WM_SETTEXT, 0, 1) + text(b"")))
write("handover_frame", "bad_version", struct.pack("<I", 4) + struct.pack("<HH", 9, 1))
write("handover_frame", "cut_short", frame(2)[:-0] + b"\x01\x00")
write("handover_frame", "length_beyond_any_frame", struct.pack("<I", 0x7fffffff) + b"abc")
