import { Compartment, EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { useEffect, useRef } from "react";
import { type CompareMode, languageFor, paneExtensions, setMarkedLines, themeFor } from "@/pages/compare/editor";
import "@/pages/compare/compare.css";

export interface ComparePaneProps {
  text: string;
  onText: (text: string) => void;
  mode: CompareMode;
  theme: string;
  marked: readonly number[];
  side: "left" | "right";
}

/** One editable pane; its text follows `text`, and every edit goes out through `onText`. */
export function ComparePane({ text, onText, mode, theme, marked, side }: ComparePaneProps) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const onTextRef = useRef(onText);
  onTextRef.current = onText;
  const language = useRef(new Compartment());
  const look = useRef(new Compartment());

  useEffect(() => {
    const editor = new EditorView({
      parent: host.current!,
      state: EditorState.create({
        doc: text,
        extensions: [
          paneExtensions(),
          EditorState.tabSize.of(4),
          language.current.of(languageFor(mode)),
          look.current.of(themeFor(theme)),
          EditorView.updateListener.of((update) => {
            if (update.docChanged) onTextRef.current(update.state.doc.toString());
          }),
        ],
      }),
    });
    view.current = editor;
    return () => {
      editor.destroy();
      view.current = null;
    };
    // The view is made once; the effects below keep it in step with the props.
  }, []);

  useEffect(() => {
    const editor = view.current;
    if (editor && editor.state.doc.toString() !== text) {
      editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: text } });
    }
  }, [text]);

  useEffect(() => {
    view.current?.dispatch({ effects: language.current.reconfigure(languageFor(mode)) });
  }, [mode]);

  useEffect(() => {
    view.current?.dispatch({ effects: look.current.reconfigure(themeFor(theme)) });
  }, [theme]);

  useEffect(() => {
    view.current?.dispatch({ effects: setMarkedLines.of(marked) });
  }, [marked]);

  return <div ref={host} className="h-full min-w-0 overflow-hidden" data-pane={side} />;
}
