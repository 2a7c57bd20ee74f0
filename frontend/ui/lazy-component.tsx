// A screen or dialog whose code (and the libraries only it uses: charts, picture cropping,
// the calendar, the combobox, the item editor's forms) is fetched only when it is first
// shown, so the point of sale paints without it.
import { lazy, Suspense, type ComponentType, type ReactNode } from "react";
import { Skeleton } from "@/ui/skeleton";

// `load` imports the component's own module (never a subsystem's public entry, which the
// rest of the front end loads anyway); `name` is the export that holds it; `fallback` shows
// while it arrives, a screen-sized placeholder unless said otherwise.
export function lazyComponent<TName extends string, TProps extends object = object>(
  load: () => Promise<Record<NoInfer<TName>, ComponentType<TProps>>>,
  name: TName,
  fallback: ReactNode = <Skeleton className="h-64 w-full" />,
) {
  const Component = lazy<ComponentType<TProps>>(async () => ({ default: (await load())[name] }));
  return function LazyComponent(props: TProps) {
    return (
      <Suspense fallback={fallback}>
        <Component {...props} />
      </Suspense>
    );
  };
}
