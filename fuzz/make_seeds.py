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
# Pages in other encodings: typed letters each page can hold and ones it cannot (an en dash).
LATIN1 = (b"<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\r\n"
          b"<title>Caf\xe9</title>\r\n<meta name=\"description\" content=\"Caf\xe9 cr\xe8me\">\r\n</head>\r\n"
          b"<body>\xe0</body>\r\n</html>\r\n")
write("page_rewrite", "typed_dash_latin1.q", typed(0b00001, "caf\u00e9 \u2013".encode(), b"k", b"Ren\xc3\xa9", LATIN1))
write("page_rewrite", "typed_dash_windows1252.q",
      typed(0, "\u2013 \u20ac".encode(), b"k", b"a", LATIN1.replace(b"iso-8859-1", b"windows-1252")))
write("page_rewrite", "typed_dash_koi8r.q",
      typed(0, "\u2013 \u0416".encode(), b"k", b"a", b"<head><meta charset=koi8-r></head>\xc1"))
write("page_rewrite", "typed_utf8_meta_charset.q",
      typed(0b00001, "\u2013".encode(), b"k", b"a",
            "<head>\n<meta charset=\"utf-8\">\n<meta name=\"author\" content=\"Ren\u00e9\">\n</head>\u65e5".encode()))
write("page_rewrite", "typed_entities_kept.q",
      typed(0, b"&copy; &#8211; &amp", b"k", b"a",
            b"<head><meta name=\"keywords\" content=\"Tom &amp; Jerry, &amp;copy; &notit; &#x2014;\"></head>"))
# Several and broken HEAD tags, and a "<head>" in a script's text.
for name, page in [("head_broken_title", b"<head><he</titead><title>T</title><meta name=\"author\" content=\"a\"></head>"),
                   ("head_with_attribute_twice", b"<HEAD y><meta name=\"keywords\" content=\"k\"><HEAD y></head>"),
                   ("head_end_before_start", b"</<HEAD><meta name=\"author\" content=\"x\"></HEAD>"),
                   ("head_in_script", b"<head><script>var x = \"<head>\";</script><meta name=\"author\" content=\"a\"></head>")]:
    write("page_rewrite", name + ".q", typed(0b00011, b"d", b"k", b"a", page))

# Look-alike tags in comments, scripts, style sheets, server code and the body; repeated tags of
# a name; robots words the boxes do not show; XHTML pages; pages without a declaration.
LOOKALIKES = (b"<!-- template: <head> goes below -->\r\n<html>\r\n<head>\r\n"
              b"<!-- <meta name=\"description\" content=\"old one\"> -->\r\n"
              b"<meta name=\"description\" content=\"live one\">\r\n"
              b"<script>var s = '<meta name=\"author\" content=\"in script\">';</script>\r\n"
              b"<style>/* <meta name=\"keywords\" content=\"css\"> */</style>\r\n"
              b"<?php echo '<meta name=\"robots\" content=\"php\">'; ?>\r\n"
              b"<meta name=\"author\" content=\"Ann\">\r\n</head>\r\n"
              b"<body><meta name=\"author\" content=\"Body author\"></body>\r\n</html>\r\n")
REPEATED = (b"<head>\n<meta name=\"description\" content=\"first\">\n<meta name=\"description\" content=\"\">\n"
            b"<meta name=\"description\" content=\"second\">\n<meta name=\"keywords\">\n<meta name=\"keywords\" content=\"k\">\n"
            b"<meta name=\"robots\" content=\"noarchive, nofollow, max-snippet:50\">\n<meta name=\"robots\" content=\"noindex\">\n"
            b"</head>\n")
XHTML = (b"<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
         b"<meta http-equiv=\"content-type\" content=\"text/html; charset=iso-8859-1\" />\n"
         b"<meta name=\"author\" content=\"A &amp; B\" />\n</head>\n<body/>\n</html>\n")
KOI8R = (b"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">"
         b"<meta name=\"description\" content=\"\xf0\xd2\xc9\xd7\xc5\xd4\"></head><body>\xf0\xd2\xc9</body></html>")
ASCII = b"<html>\r\n<head>\r\n<title>Caf&eacute; M&uuml;nchen</title>\r\n</head>\r\n</html>\r\n"
for name, page in [("lookalikes", LOOKALIKES), ("repeated", REPEATED), ("xhtml", XHTML), ("koi8r", KOI8R),
                   ("undeclared_ascii", ASCII)]:
    write("page_rewrite", name + "_typed.q", typed(0b00111, "M\u00fcller \u2013".encode(), b"k, l", b"", page))
    write("page_rewrite", name + "_untyped.q", typed(0b00001, b"", b"", b"", page))
    write("page_rewrite", name + ".html", page)
# Broken structure: a comment and a script without an end, server code inside a value, a body
# start tag ending the head, empty comments.
for name, page in [("comment_unended", b"<head><meta name=\"author\" content=\"a\"><!-- <meta name=\"keywords\" content=\"k\">"),
                   ("script_unended", b"<head><script><meta name=\"author\" content=\"a\"></head>"),
                   ("code_in_value", b"<head>\n<meta name=\"description\" content=\"<?php echo $d; ?>\">\n</head>"),
                   ("body_ends_head", b"<head><title>T<body><meta name=\"author\" content=\"b\">"),
                   ("empty_comments", b"<head><!--><meta name=\"author\" content=\"a\"><!---><meta name=\"keywords\" content=\"k\"></head>")]:
    write("page_rewrite", name + ".q", typed(0b00011, b"d", b"", b"a", page))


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
