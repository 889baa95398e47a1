# The node and component helpers the layout generators share: rectangles, nodes, images, texts, outlines.
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

def R(pos=(0,0), size=(100,100), anchor=(0.5,0.5), pivot=(0.5,0.5), amin=None, amax=None):
    return {"anchorMin":list(amin or anchor),"anchorMax":list(amax or anchor),"pivot":list(pivot),"sizeDelta":list(size),"anchoredPosition":list(pos)}
def STRETCH(pad=(0,0,0,0)):
    return {"anchorMin":[0,0],"anchorMax":[1,1],"pivot":[0.5,0.5],"offsetMin":[pad[0],pad[1]],"offsetMax":[-pad[2],-pad[3]]}
def N(name, rect=None, comps=(), children=(), active=None, tag=None, transform=None):
    n={"name":name}
    if rect is not None: n["rect"]=rect
    if transform is not None: n["transform"]=transform
    if active is not None: n["active"]=active
    if tag: n["tag"]=tag
    if comps: n["components"]=list(comps)
    if children: n["children"]=list(children)
    return n
def IMG(sprite=None, color=None, sliced=False, raycast=False, **kw):
    c={"type":"Image","raycastTarget":raycast}
    if sprite: c["sprite"]=sprite
    if color: c["color"]=list(color)
    if sliced: c["imageType"]="Sliced"
    c.update(kw); return c
def TXT(text, size, color=(1,1,1,1), align="MiddleCenter", rich=True, wrap=False, **kw):
    c={"type":"Text","text":text,"fontSize":size,"color":list(color),"alignment":align,"richText":rich,"wrap":wrap}
    c.update(kw); return c
def OUT(color=(0.15,0.1,0.2,1), d=(3,-3)):
    return {"type":"Outline","effectColor":list(color),"effectDistance":list(d)}
